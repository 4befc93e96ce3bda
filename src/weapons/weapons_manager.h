// SPDX-License-Identifier: MIT
// The level's weapon keeper: holds the weapon type, the bullet count and the damage in the
// preferences store, shows the count on its label and plays the reload and shot sounds. One per
// level; a new level starts unarmed, with the damage of the last pickup.
#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/behaviour.h"

namespace vorla {

class Label;
class AudioSource;

class WeaponsManager : public Behaviour {
public:
    static inline WeaponsManager* Instance = nullptr;

    static constexpr int W_Guns = 1;
    static constexpr int W_Rifle = 2;
    static constexpr int W_Shotgun = 3;
    static constexpr const char* WEAPONS = "GS_WEAPONS";
    static constexpr const char* BULLETS = "GS_BULLETS";
    static constexpr const char* DAMAGE = "GS_DAMAGE";
    static constexpr int kDefaultDamage = 2;

    Label* txt_bullets = nullptr;
    bool isBullets = false;
    AudioSource* AudioReload = nullptr;
    AudioSource* AudioShoot = nullptr;
    AudioClipPtr loadWeaponGun, loadWeaponShotgun, loadWeaponRifle;
    AudioClipPtr shootingWeaponGun, shootingWeaponShotgun, shootingWeaponRifle;

    void VisitReferences(const ReferenceMap& map) override;
    void OnCreate() override;
    void OnDestroy() override;
    void OnFirstFrame() override;

    void setDamage(int damage);
    int getDamage() const;
    void setBullets(int type, int bullets);
    int getWeapons() const;
    int getBullets() const;
    void Shoot();
    void reloadGuns();
    void reloadRifle();
    void reloadShotgun();

    // "gun", "rifle", "shotgun" or "none", for tools.
    static const char* KindName(int type);

private:
    void ShowCount();
    static void PlayClip(AudioSource* source, const AudioClipPtr& clip);

    // Out-of-range stored values are reported once per key and level.
    mutable bool warnedWeapons_ = false, warnedBullets_ = false, warnedDamage_ = false;
};

}  // namespace vorla
