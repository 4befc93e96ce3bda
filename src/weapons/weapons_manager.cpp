// SPDX-License-Identifier: MIT
#include "weapons/weapons_manager.h"

#include <climits>

#include "platform/audio/audio_source.h"
#include "platform/instance.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/ui/label.h"

namespace vorla {

namespace {

// A stored value outside its range is read as its default, with one warning.
int Checked(const char* key, int value, bool ok, int fallback, bool& warned) {
    // The stored value itself is left alone; only the result is replaced, and warned silences
    // later reads.
    if (ok) return value;
    if (!warned) {
        warned = true;
        Log::Warning({"WeaponsManager: stored ", key, " of ", std::to_string(value),
                      " is out of range; read as ", std::to_string(fallback)});
    }
    return fallback;
}

// Adds in a wider type, because overflow of a signed int is undefined: INT_MAX plus 5 stays
// INT_MAX.
int SaturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

}  // namespace

void WeaponsManager::VisitReferences(const ReferenceMap& map) {
    map(txt_bullets);
    map(AudioReload);
    map(AudioShoot);
}

// Here the newcomer takes the place, unlike in UIManager, where the first one keeps it.
void WeaponsManager::OnCreate() { ReplaceInstance(Instance, *this); }

void WeaponsManager::OnDestroy() { ReleaseInstance(Instance, *this); }

void WeaponsManager::OnFirstFrame() {
    // Both keys outlive a level, so they are cleared before ShowCount reads the count.
    Prefs::SetInt(WEAPONS, 0);
    Prefs::SetInt(BULLETS, 0);
    ShowCount();
}

void WeaponsManager::setDamage(int damage) { Prefs::SetInt(DAMAGE, damage); }

int WeaponsManager::getDamage() const {
    const int damage = Prefs::GetInt(DAMAGE, kDefaultDamage);
    // Damage below 1 is read as 2, so a hit can't do nothing or heal.
    return Checked(DAMAGE, damage, damage >= 1, kDefaultDamage, warnedDamage_);
}

int WeaponsManager::getWeapons() const {
    const int type = Prefs::GetInt(WEAPONS, 0);
    return Checked(WEAPONS, type, type >= 0 && type <= W_Shotgun, 0, warnedWeapons_);
}

int WeaponsManager::getBullets() const {
    const int count = Prefs::GetInt(BULLETS, 0);
    return Checked(BULLETS, count, count >= 0, 0, warnedBullets_);
}

// Bullets of the weapon in hand add up; bullets of another weapon replace them.
void WeaponsManager::setBullets(int type, int bullets) {
    // A negative count makes the stored weapon meaningless too, so it is cleared and the new
    // bullets replace the count instead of adding to it.
    if (Prefs::GetInt(BULLETS, 0) < 0) Prefs::SetInt(WEAPONS, 0);
    // Compared before the new type is stored below, or each pickup would seem to match. With a
    // rifle holding 10, a rifle pickup of 30 gives 40, while a shotgun pickup of 8 gives 8.
    if (type == getWeapons()) bullets = SaturatingAdd(bullets, getBullets());
    Prefs::SetInt(BULLETS, bullets);
    if (getBullets() >= 1) isBullets = true;
    Prefs::SetInt(WEAPONS, type);
    ShowCount();
}

void WeaponsManager::Shoot() {
    switch (getWeapons()) {
        case W_Guns:
            AudioShoot->clip = shootingWeaponGun;
            break;
        case W_Rifle:
            AudioShoot->clip = shootingWeaponRifle;
            break;
        case W_Shotgun:
            AudioShoot->clip = shootingWeaponShotgun;
            break;
        // Unarmed, the source keeps the clip it had.
        default:
            break;
    }
    // The last bullet takes the count from 1 to 0 and clears isBullets. A shot at 0 stores -1 for
    // a moment, which the next check turns back into 0.
    Prefs::SetInt(BULLETS, getBullets() - 1);
    if (Prefs::GetInt(BULLETS, 0) <= 0) {
        Prefs::SetInt(BULLETS, 0);
        isBullets = false;
    }
    ShowCount();
    AudioShoot->Play();
}

void WeaponsManager::reloadGuns() { PlayClip(AudioReload, loadWeaponGun); }
void WeaponsManager::reloadRifle() { PlayClip(AudioReload, loadWeaponRifle); }
void WeaponsManager::reloadShotgun() { PlayClip(AudioReload, loadWeaponShotgun); }

void WeaponsManager::PlayClip(AudioSource* source, const AudioClipPtr& clip) {
    // One source serves the three weapons, so its clip is set before each Play.
    source->clip = clip;
    source->Play();
}

void WeaponsManager::ShowCount() {
    if (txt_bullets) txt_bullets->SetNumber(getBullets());
}

const char* WeaponsManager::KindName(int type) {
    switch (type) {
        case W_Guns:
            return "gun";
        case W_Rifle:
            return "rifle";
        case W_Shotgun:
            return "shotgun";
        default:
            return "none";
    }
}

}  // namespace vorla
