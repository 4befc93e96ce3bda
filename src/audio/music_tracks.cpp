// SPDX-License-Identifier: MIT
#include "audio/music_tracks.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "audio/synth/sequencer.h"

namespace vorla {

using synth::Envelope;
using synth::Patch;
using synth::Sequencer;
using synth::Wave;

namespace {

// Every track stays under this ceiling (about -6 dBFS), so effects at full volume sit on top.
constexpr float kCeiling = 0.5f;

// Frames per sixteenth note at a tempo: 44100 * 60 / 4 / bpm, whole for the tempos used here.
constexpr std::int64_t FramesPerStep(int bpm) { return kMusicRate * 15 / bpm; }
static_assert(kMusicRate * 15 % 150 == 0 && kMusicRate * 15 % 90 == 0 && kMusicRate * 15 % 126 == 0);

// ---- Notation: "C#5" is a pitch (C4 = MIDI 60), "E5:2 r:2 G5:4" a line of pitches and rests with
// lengths in steps, "Am7" a chord.

// The semitone of a note name ("C" 0 ... "B" 11, "C#" 1, "Bb" 10) and how many characters it took.
int Semitone(std::string_view name, std::size_t& used) {
    static constexpr std::array<int, 7> kLetters = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int semitone = kLetters[static_cast<std::size_t>(name[0] - 'A')];
    used = 1;
    if (name.size() > 1 && (name[1] == '#' || name[1] == 'b')) {
        semitone += name[1] == '#' ? 1 : -1;
        used = 2;
    }
    return semitone;
}

int Pitch(std::string_view name) {
    std::size_t used = 0;
    const int semitone = Semitone(name, used);
    return 12 * (name[used] - '0' + 1) + semitone;
}

struct Chord {
    int root = 0;                // pitch class
    std::vector<int> intervals;  // above the root, in semitones
};

Chord ParseChord(std::string_view name) {
    struct Quality {
        std::string_view suffix;
        std::vector<int> intervals;
    };
    static const std::array<Quality, 10> kQualities = {{
        {"", {0, 4, 7}},
        {"m", {0, 3, 7}},
        {"7", {0, 4, 7, 10}},
        {"maj7", {0, 4, 7, 11}},
        {"m7", {0, 3, 7, 10}},
        {"m9", {0, 3, 7, 10, 14}},
        {"maj9", {0, 4, 7, 11, 14}},
        {"9", {0, 4, 7, 10, 14}},
        {"sus4", {0, 5, 7}},
        {"7sus4", {0, 5, 7, 10}},
    }};
    std::size_t used = 0;
    Chord chord;
    chord.root = (Semitone(name, used) + 12) % 12;
    const std::string_view suffix = name.substr(used);
    for (const Quality& q : kQualities)
        if (q.suffix == suffix) chord.intervals = q.intervals;
    return chord;
}

// The chord's notes in close position, each in [lowest, lowest + 12), from the bottom up.
std::vector<int> Voicing(const Chord& chord, int lowest) {
    std::vector<int> notes;
    for (const int i : chord.intervals) {
        const int pc = (chord.root + i) % 12;
        notes.push_back(lowest + ((pc - lowest) % 12 + 12) % 12);
    }
    std::sort(notes.begin(), notes.end());
    notes.erase(std::unique(notes.begin(), notes.end()), notes.end());
    return notes;
}

// The chord's root in [lowest, lowest + 12).
int Root(const Chord& chord, int lowest) { return lowest + ((chord.root - lowest) % 12 + 12) % 12; }

struct Line {
    int patch;
    float gain;
    float pan = 0.0f;
    float send = 0.0f;
    float legato = 0.9f;  // share of each written length that the note is held
    int transpose = 0;
};

int HarmonyBelow(int melody, const Chord& chord);

// Writes a line of notes from `step` on; returns the step after its end. With `under`, each note is
// moved below the tune by HarmonyBelow in that chord, and `pitches` gets what was written.
int Write(Sequencer& seq, const Line& line, int step, std::string_view text, const Chord* under = nullptr,
          std::vector<int>* pitches = nullptr) {
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const std::string_view token = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
        if (token.empty()) continue;
        const std::size_t colon = token.find(':');
        int steps = 0;
        for (const char c : token.substr(colon + 1)) steps = 10 * steps + (c - '0');
        if (token[0] != 'r') {
            const int written = Pitch(token.substr(0, colon));
            const int pitch = under ? HarmonyBelow(written, *under) : written + line.transpose;
            seq.Note(line.patch, step, steps * line.legato, static_cast<float>(pitch), line.gain, line.pan,
                     line.send);
            if (pitches) pitches->push_back(pitch);
        }
        step += steps;
    }
    return step;
}

// Writes one line per bar, bar after bar, from `bar` on.
void WriteBars(Sequencer& seq, const Line& line, int bar, std::initializer_list<std::string_view> bars) {
    for (const std::string_view text : bars) Write(seq, line, bar++ * seq.stepsPerBar(), text);
}

// The note `degrees` steps of the C major scale below `midi` (a white key).
int DiatonicBelow(int midi, int degrees) {
    static constexpr std::array<bool, 12> kWhite = {true,  false, true,  false, true,  true,
                                                    false, true,  false, true,  false, true};
    int note = midi;
    for (int d = 0; d < degrees; --note)
        if (kWhite[static_cast<std::size_t>((note - 1) % 12)]) ++d;
    return note;
}

bool InChord(int midi, const Chord& chord) {
    for (const int i : chord.intervals)
        if ((chord.root + i) % 12 == midi % 12) return true;
    return false;
}

// A second voice under a tune in C major: a diatonic sixth below each note, or a third where only the
// third is a note of the bar's chord, so the voice moves with the harmony instead of beside it.
int HarmonyBelow(int melody, const Chord& chord) {
    const int sixth = DiatonicBelow(melody, 5);
    const int third = DiatonicBelow(melody, 2);
    return !InChord(sixth, chord) && InChord(third, chord) ? third : sixth;
}

std::vector<Chord> Chords(std::initializer_list<std::string_view> names) {
    std::vector<Chord> chords;
    for (const std::string_view n : names) chords.push_back(ParseChord(n));
    return chords;
}

Patch Make(Wave wave, Envelope amp, float gain = 1.0f) {
    Patch p;
    p.wave = wave;
    p.amp = amp;
    p.gain = gain;
    return p;
}

// A sine phase-modulated at `ratio` times its pitch, the depth falling from `index` to `index` *
// `sustain` with the time constant `decay`: keys, bells, round basses.
Patch Fm(Envelope amp, float ratio, float index, float decay, float sustain) {
    Patch p = Make(Wave::Sine, amp);
    p.fmRatio = ratio;
    p.fmIndex = index;
    p.fmDecay = decay;
    p.fmSustain = sustain;
    return p;
}

std::shared_ptr<const synth::Track> Finish(const Sequencer& seq, int bars, std::vector<synth::EchoTap> echo,
                                           float gain) {
    return std::make_shared<const synth::Track>(seq.Build(bars, std::move(echo), gain, kCeiling));
}

// ---- Sunny Sprint: 150 bpm, 38 bars of C major.

struct ChipKit {
    int kick, snare, snareTone, hat, openHat, crash;
};

ChipKit AddChipKit(Sequencer& seq) {
    Patch kick = Make(Wave::Triangle, {0.001f, 0.09f, 0.0f, 0.05f});
    kick.pitchDrop = 5.0f;
    kick.pitchDropTime = 0.025f;
    Patch snare = Make(Wave::SteppedNoise, {0.001f, 0.07f, 0.0f, 0.06f});
    Patch tone = Make(Wave::Triangle, {0.001f, 0.04f, 0.0f, 0.03f});
    tone.pitchDrop = 1.0f;
    tone.pitchDropTime = 0.02f;
    Patch hat = Make(Wave::Noise, {0.0005f, 0.016f, 0.0f, 0.02f});
    hat.noiseBrightness = 0.95f;
    Patch open = hat;
    open.amp = {0.0005f, 0.08f, 0.0f, 0.06f};
    Patch crash = Make(Wave::Noise, {0.001f, 0.5f, 0.0f, 0.5f});
    crash.noiseBrightness = 0.85f;
    return {seq.AddPatch(kick), seq.AddPatch(snare), seq.AddPatch(tone),
            seq.AddPatch(hat),  seq.AddPatch(open),  seq.AddPatch(crash)};
}

// One bar of the chip drums; `busy` adds the in-between kicks and hats, `fill` ends on a snare run.
void ChipDrums(Sequencer& seq, const ChipKit& kit, int bar, bool busy, bool fill) {
    const int s = bar * seq.stepsPerBar();
    for (const int k : {0, 8}) seq.Note(kit.kick, s + k, 1, 45, 0.55f);
    if (busy) seq.Note(kit.kick, s + 10, 1, 45, 0.4f);
    for (const int k : {4, 12}) {
        seq.WideNote(kit.snare, s + k, 1.5, 96, 0.22f, 0.5f);
        seq.Note(kit.snareTone, s + k, 1, 55, 0.3f);
    }
    for (int k = 0; k < 16; k += busy ? 1 : 2) {
        if (k == 14) continue;
        seq.WideNote(kit.hat, s + k, 0.5, 0, k % 2 == 0 ? 0.08f : 0.045f, 0.8f);
    }
    seq.WideNote(kit.openHat, s + 14, 1, 0, 0.07f, 0.8f);
    if (fill)
        for (const int k : {13, 14, 15})
            seq.WideNote(kit.snare, s + k, 0.8, 96, 0.12f + 0.04f * (k - 12), 0.5f);
}

std::shared_ptr<const synth::Track> BuildSunnySprint(std::vector<HarmonyBar>* secondVoice = nullptr) {
    Sequencer seq(kMusicRate, FramesPerStep(150), 16);
    Patch lead = Make(Wave::Pulse, {0.003f, 0.25f, 0.7f, 0.06f});
    lead.pulseWidth = 0.25f;
    lead.vibratoDepth = 0.006f;
    lead.vibratoRate = 6.0f;
    lead.vibratoDelay = 0.12f;
    lead.detuneCents = 4.0f;  // two chips a hair apart, one leaning to each side
    lead.spread = 0.6f;
    lead.gain = 1.3f;  // the pair's partial cancelling costs 2 to 3 dB
    Patch harmony = lead;
    harmony.pulseWidth = 0.125f;
    Patch arp = Make(Wave::Pulse, {0.002f, 0.06f, 0.3f, 0.03f});
    arp.pulseWidth = 0.125f;
    const Patch bass = Make(Wave::Triangle, {0.003f, 0.3f, 0.8f, 0.03f});
    // A narrow pulse on each bass note gives it the octave and the overtones a phone speaker can play.
    Patch bassEdge = Make(Wave::Pulse, {0.003f, 0.12f, 0.35f, 0.03f});
    bassEdge.pulseWidth = 0.25f;
    const Line leadLine{seq.AddPatch(lead), 0.3f, 0.0f, 0.4f, 0.92f};
    const Line harmonyLine{seq.AddPatch(harmony), 0.14f, 0.55f, 0.2f, 0.92f};
    const int arpPatch = seq.AddPatch(arp);
    const int bassPatch = seq.AddPatch(bass);
    const int bassEdgePatch = seq.AddPatch(bassEdge);
    const ChipKit kit = AddChipKit(seq);

    // A two-bar lead-in (every run starts the loop from its top), theme A 8, theme B 8, bridge 8,
    // theme A with harmony 8, outro 4.
    const std::vector<Chord> chords = Chords({
        "F",  "G",                                    // lead-in
        "C",  "G",  "Am", "F",  "C",  "G", "F", "G",  // A
        "Am", "F",  "C",  "G",  "Am", "F", "G", "G",  // B
        "F",  "G",  "Em", "Am", "Dm", "G", "C", "G",  // bridge
        "C",  "G",  "Am", "F",  "C",  "G", "F", "G",  // A again
        "C",  "Am", "F",  "G",                        // outro
    });
    const int bars = static_cast<int>(chords.size());
    for (int bar = 0; bar < bars; ++bar) {
        const int s = bar * 16;
        const Chord& chord = chords[bar];
        // The bass bounces between the root and its octave on every eighth.
        const int root = Root(chord, 36);
        for (int k = 0; k < 16; k += 2) {
            const int note = root + (k % 4 == 2 ? 12 : 0);
            seq.Note(bassPatch, s + k, 1.6, note, 0.34f);
            seq.Note(bassEdgePatch, s + k, 1.2, note, 0.07f);
        }
        // The arpeggio climbs and falls through the chord in sixteenths, softer in the bridge, each
        // note on the other side from the last: width that sums to mono with nothing lost.
        const std::vector<int> v = Voicing(chord, 67);
        const std::array<int, 6> shape = {v[0], v[1], v[2], v[0] + 12, v[2], v[1]};
        const bool bridge = bar >= 18 && bar < 26;
        for (int k = 0; k < 16; ++k)
            seq.Note(arpPatch, s + k, 0.7, shape[k % 6], bridge ? 0.09f : 0.075f, k % 2 == 0 ? -0.8f : 0.8f,
                     0.2f);
        const bool edge = bar < 2 || bar >= 34;
        ChipDrums(seq, kit, bar, !edge, bar % 8 == 1);
    }
    for (const int bar : {2, 10, 18, 26}) seq.WideNote(kit.crash, bar * 16, 2, 0, 0.12f, 1.0f);

    const std::initializer_list<std::string_view> themeA = {
        "G4:2 C5:2 E5:2 G5:4 E5:2 G5:2 A5:2",      "B5:4 A5:2 G5:2 D5:6 r:2",
        "A4:2 C5:2 E5:2 A5:4 G5:2 E5:2 C5:2",      "D5:2 E5:2 F5:2 E5:2 D5:2 C5:2 A4:4",
        "G4:2 C5:2 E5:2 G5:4 E5:2 G5:2 C6:2",      "B5:4 D6:2 B5:2 G5:6 r:2",
        "A5:2 G5:2 F5:2 A5:2 G5:2 F5:2 E5:2 D5:2", "D5:4 G5:4 B4:2 D5:2 G5:4",
    };
    WriteBars(seq, leadLine, 2, themeA);
    WriteBars(seq, leadLine, 10,
              {"E5:3 E5:1 D5:2 C5:2 E5:4 A5:4", "A5:3 G5:1 F5:2 E5:2 F5:4 C5:4",
               "G5:3 G5:1 E5:2 C5:2 D5:2 E5:2 G5:4", "D5:6 B4:2 G4:4 r:4", "E5:3 E5:1 D5:2 C5:2 E5:4 A5:4",
               "C6:3 A5:1 F5:2 A5:2 C6:4 A5:4", "B5:2 A5:2 G5:2 F5:2 D5:2 E5:2 F5:2 G5:2", "B5:4 D6:4 G5:8"});
    WriteBars(seq, {leadLine.patch, 0.26f, 0.0f, 0.45f, 0.95f}, 18,
              {"A5:8 C6:8", "B5:8 D6:4 B5:4", "G5:8 B5:4 G5:4", "A5:12 r:4", "F5:4 A5:4 D6:8",
               "D6:4 B5:4 G5:8", "E5:4 G5:4 C6:8", "G5:4 A5:4 B5:4 D6:4"});
    WriteBars(seq, leadLine, 26, themeA);
    // The return of theme A gets a second voice under it, a sixth or a third below in each bar's chord.
    int bar = 26;
    for (const std::string_view text : themeA) {
        const Chord& chord = chords[static_cast<std::size_t>(bar)];
        HarmonyBar written;
        for (const int i : chord.intervals) written.chordTones.push_back((chord.root + i) % 12);
        Write(seq, harmonyLine, bar++ * 16, text, &chord, &written.pitches);
        if (secondVoice) secondVoice->push_back(std::move(written));
    }
    return Finish(seq, bars, seq.PingPong(3, 0.35f, 3), 0.5f);
}

// ---- Lagoon Groove: 90 bpm, swung, 24 bars around F major.

std::shared_ptr<const synth::Track> BuildLagoonGroove() {
    Sequencer seq(kMusicRate, FramesPerStep(90), 16, 0.18f);
    // Keys with a brighter strike (a deeper modulation that falls more slowly) open up the top end.
    Patch keys = Fm({0.003f, 0.9f, 0.3f, 0.25f}, 1.0f, 2.8f, 0.35f, 0.4f);
    keys.detuneCents = 5.0f;  // a gentle chorus, one voice to each side
    keys.spread = 0.7f;
    // The keys' tine: two octaves up, a quick metallic strike that gives the chords their air.
    const Patch tine = Fm({0.002f, 0.12f, 0.0f, 0.1f}, 3.5f, 1.5f, 0.06f, 0.2f);
    // The bass keeps its modulation, so its octave and twelfth ring as long as it does.
    const Patch bass = Fm({0.004f, 0.4f, 0.6f, 0.06f}, 1.0f, 1.0f, 0.15f, 0.7f);
    Patch kick = Make(Wave::Sine, {0.002f, 0.16f, 0.0f, 0.05f});
    kick.pitchDrop = 2.5f;
    kick.pitchDropTime = 0.03f;
    Patch rim = Make(Wave::Noise, {0.001f, 0.06f, 0.0f, 0.08f});
    rim.noiseBrightness = 0.5f;
    Patch knock = Make(Wave::Sine, {0.0005f, 0.02f, 0.0f, 0.02f});
    knock.pitchDrop = 0.5f;
    Patch shaker = Make(Wave::Noise, {0.006f, 0.03f, 0.0f, 0.02f});
    shaker.noiseBrightness = 0.6f;
    Patch tickHat = Make(Wave::Noise, {0.001f, 0.025f, 0.0f, 0.03f});
    tickHat.noiseBrightness = 0.55f;
    Patch bell = Fm({0.01f, 0.5f, 0.6f, 0.2f}, 2.0f, 1.8f, 0.3f, 0.3f);
    bell.vibratoDepth = 0.004f;
    bell.vibratoRate = 5.0f;
    bell.vibratoDelay = 0.2f;
    Patch pad = Make(Wave::Triangle, {0.4f, 1.0f, 0.8f, 0.8f});
    pad.detuneCents = 7.0f;
    pad.spread = 0.9f;
    const int keysPatch = seq.AddPatch(keys);
    const int tinePatch = seq.AddPatch(tine);
    const int bassPatch = seq.AddPatch(bass);
    const int kickPatch = seq.AddPatch(kick);
    const int rimPatch = seq.AddPatch(rim);
    const int knockPatch = seq.AddPatch(knock);
    const int shakerPatch = seq.AddPatch(shaker);
    const int tickHatPatch = seq.AddPatch(tickHat);
    const int padPatch = seq.AddPatch(pad);
    const Line bellLine{seq.AddPatch(bell), 0.3f, 0.3f, 0.45f, 0.9f};

    // Two chords a bar; a two-bar lead-in (the end of A), A 4, B 8, A 4, A in the upper octave 4, and a
    // two-bar turn back to the lead-in.
    const std::initializer_list<std::string_view> leadIn = {"Dm7", "Dm9", "Gm7", "C7"};
    const std::initializer_list<std::string_view> a = {"Fmaj7", "Fmaj7", "Em7", "A7",
                                                       "Dm7",   "Dm9",   "Gm7", "C7"};
    const std::initializer_list<std::string_view> turn = {"Bbmaj7", "Bbmaj7", "A7", "A7"};
    const std::initializer_list<std::string_view> b = {"Bbmaj7", "Bbmaj7", "Am7",    "Am7",    "Gm7", "Gm7",
                                                       "C7sus4", "C7",     "Bbmaj7", "Bbmaj7", "Am7", "Am7",
                                                       "Gm7",    "Gm7",    "Gm7",    "C7"};
    std::vector<Chord> halves;
    for (const auto& part : {leadIn, a, b, a, a, turn})
        for (const std::string_view n : part) halves.push_back(ParseChord(n));
    const int bars = static_cast<int>(halves.size()) / 2;
    for (int bar = 0; bar < bars; ++bar) {
        const int s = bar * 16;
        const Chord& first = halves[2 * bar];
        const Chord& second = halves[2 * bar + 1];
        const Chord& next = halves[(2 * bar + 2) % halves.size()];
        // Keys: a long chord and a short push on each half bar, its notes spread across the stereo field.
        for (int half = 0; half < 2; ++half) {
            const std::vector<int> v = Voicing(half == 0 ? first : second, 55);
            for (std::size_t i = 0; i < v.size(); ++i) {
                const float pan = -0.7f + 1.4f * static_cast<float>(i) / static_cast<float>(v.size() - 1);
                seq.Note(keysPatch, s + 8 * half, 5.5, v[i], 0.065f, pan);
                seq.Note(tinePatch, s + 8 * half, 1, v[i] + 24, 0.04f, -pan);
                seq.Note(keysPatch, s + 8 * half + 6, 1.5, v[i], 0.05f, pan);
            }
        }
        // Bass: root, a ghost, the fifth; then the same on the second chord, and a step into the next bar.
        const int r1 = Root(first, 36);
        const int r2 = Root(second, 36);
        const int r3 = Root(next, 36);
        seq.Note(bassPatch, s + 0, 3, r1, 0.4f);
        seq.Note(bassPatch, s + 3, 0.8, r1, 0.2f);
        seq.Note(bassPatch, s + 6, 1.5, r1 + 7, 0.3f);
        seq.Note(bassPatch, s + 8, 3, r2, 0.38f);
        seq.Note(bassPatch, s + 11, 0.8, r2, 0.2f);
        seq.Note(bassPatch, s + 14, 1.5, r3 == r2 ? r2 + 7 : r3 - 1, 0.28f);
        // Its octave, quietly, on the long notes.
        seq.Note(bassPatch, s + 0, 3, r1 + 12, 0.1f);
        seq.Note(bassPatch, s + 8, 3, r2 + 12, 0.1f);
        // Soft drums: kick on one and the "and" of three, a rim knock on two and four, a swung shaker.
        for (const int k : {0, 7, 10}) seq.Note(kickPatch, s + k, 1, 40, k == 0 ? 0.55f : 0.4f);
        for (const int k : {4, 12}) {
            seq.WideNote(rimPatch, s + k, 0.5, 0, 0.2f, 0.4f);
            seq.Note(knockPatch, s + k, 0.3, 64, 0.12f, 0.1f);
        }
        for (int k = 0; k < 16; ++k)
            seq.WideNote(shakerPatch, s + k, 0.4, 0, k % 2 == 0 ? 0.22f : 0.13f, 0.9f);
        if (bar >= 2)
            for (const int k : {2, 6, 10, 14}) seq.WideNote(tickHatPatch, s + k, 0.5, 0, 0.16f, 0.8f);
        // A warm pad under the middle section.
        if (bar >= 6 && bar < 14)
            for (const int note : Voicing(first, 60)) seq.Note(padPatch, s, 15, note, 0.06f);
    }
    const std::initializer_list<std::string_view> phrase = {
        "r:2 A4:2 C5:2 E5:4 D5:2 C5:4", "D5:3 E5:1 G5:4 E5:4 C#5:4", "D5:6 F5:2 A5:4 G5:2 F5:2",
        "E5:4 D5:2 Bb4:2 C5:8"};
    WriteBars(seq, bellLine, 2, phrase);
    WriteBars(seq, bellLine, 6,
              {"F5:4 D5:2 A4:2 C5:4 D5:4", "E5:6 C5:2 G5:4 E5:4", "F5:4 D5:2 Bb4:2 D5:4 F5:4",
               "G5:8 E5:4 r:4", "F5:4 A5:2 F5:2 D5:4 F5:4", "E5:4 G5:2 E5:2 C5:8",
               "D5:2 F5:2 A5:4 G5:2 F5:2 D5:4", "E5:4 G5:4 Bb5:4 r:4"});
    WriteBars(seq, bellLine, 14,
              {"r:2 A5:2 G5:2 E5:2 F5:4 C5:4", "D5:2 E5:2 G5:2 B5:2 A5:4 C#5:4", "D5:8 r:2 F5:2 E5:2 D5:2",
               "C5:4 Bb4:2 G4:2 F4:8"});
    Line high = bellLine;
    high.transpose = 12;
    high.gain = 0.16f;
    high.send = 0.6f;
    WriteBars(seq, high, 18, phrase);
    WriteBars(seq, bellLine, 22, {"D5:4 C5:4 A4:8", "C#5:4 E5:4 G5:6 r:2"});
    return Finish(seq, bars, seq.PingPong(3, 0.45f, 3), 0.53f);
}

// ---- Neon Drive: 126 bpm, 34 bars of A minor.

std::shared_ptr<const synth::Track> BuildNeonDrive() {
    Sequencer seq(kMusicRate, FramesPerStep(126), 16);
    Patch bass = Make(Wave::Saw, {0.002f, 0.08f, 0.5f, 0.03f});
    bass.detuneCents = 6.0f;
    Patch kick = Make(Wave::Sine, {0.001f, 0.2f, 0.0f, 0.05f});
    kick.pitchDrop = 3.5f;
    kick.pitchDropTime = 0.03f;
    Patch snare = Make(Wave::Noise, {0.001f, 0.5f, 0.6f, 0.04f});
    snare.noiseBrightness = 0.55f;
    Patch snareTone = Make(Wave::Sine, {0.001f, 0.05f, 0.0f, 0.04f});
    snareTone.pitchDrop = 0.6f;
    Patch hat = Make(Wave::Noise, {0.0005f, 0.02f, 0.0f, 0.015f});
    hat.noiseBrightness = 0.8f;  // a crisp tick, not a hiss in the top octave
    Patch openHat = hat;
    openHat.amp = {0.0005f, 0.06f, 0.0f, 0.04f};
    // Phase modulation at index 1.3 gives a saw-like spectrum that falls off early: a filtered pad.
    Patch pad = Make(Wave::Sine, {0.5f, 1.0f, 1.0f, 0.9f});
    pad.fmIndex = 1.3f;
    Patch lead = Make(Wave::Saw, {0.005f, 0.3f, 0.75f, 0.12f});
    lead.detuneCents = 10.0f;
    lead.spread = 0.8f;
    lead.vibratoDepth = 0.007f;
    lead.vibratoRate = 5.5f;
    lead.vibratoDelay = 0.2f;
    Patch arp = Make(Wave::Pulse, {0.002f, 0.07f, 0.25f, 0.04f});
    arp.pulseWidth = 0.3f;
    arp.detuneCents = 6.0f;
    arp.spread = 0.8f;
    const int bassPatch = seq.AddPatch(bass);
    const int kickPatch = seq.AddPatch(kick);
    const int snarePatch = seq.AddPatch(snare);
    const int snareTonePatch = seq.AddPatch(snareTone);
    const int hatPatch = seq.AddPatch(hat);
    const int openHatPatch = seq.AddPatch(openHat);
    const int padPatch = seq.AddPatch(pad);
    const int arpPatch = seq.AddPatch(arp);
    const Line leadLine{seq.AddPatch(lead), 0.2f, 0.0f, 0.35f, 0.95f};

    // A two-bar lead-in, A 8, B 8, a half-time section away from the home chords 4, the breakdown 4,
    // A again 8.
    const std::vector<Chord> chords = Chords({
        "F",  "G",                                    // lead-in
        "Am", "F",  "C",  "G",  "Am", "F", "C", "G",  // A
        "F",  "G",  "Am", "Am", "Dm", "F", "G", "G",  // B
        "Dm", "Bb", "F",  "E",                        // half time
        "Am", "F",  "C",  "G",                        // breakdown
        "Am", "F",  "C",  "G",  "Am", "F", "C", "G",  // A again
    });
    const int bars = static_cast<int>(chords.size());
    for (int bar = 0; bar < bars; ++bar) {
        const int s = bar * 16;
        const Chord& chord = chords[bar];
        const bool halfTime = bar >= 18 && bar < 22;
        const bool breakdown = bar >= 22 && bar < 26;
        const bool intro = bar < 2;
        // Pads: the chord held for the bar, a little sharp on the right and flat on the left, so the two
        // sides beat against each other and the pad spreads wide; they swell in the breakdown.
        const float padGain = breakdown ? 0.07f : halfTime ? 0.045f : 0.035f;
        for (const int note : Voicing(chord, 57)) {
            seq.Note(padPatch, s, 15.5, note - 0.04f, padGain, -0.7f);
            seq.Note(padPatch, s, 15.5, note + 0.05f, padGain, 0.7f);
        }
        // Bass: driving sixteenths with the octave on the off-beats, ducked under each kick; eighths in
        // half time, long notes in the breakdown.
        const int root = Root(chord, 33);
        if (breakdown) {
            seq.Note(bassPatch, s, 15, root, 0.25f);
        } else if (halfTime) {
            for (int k = 0; k < 16; k += 2)
                seq.Note(bassPatch, s + k, 1.5, root + (k % 8 == 6 ? 12 : 0), 0.15f);
        } else {
            for (int k = 0; k < 16; ++k) {
                const float duck = k % 4 == 0 ? 0.6f : 1.0f;
                seq.Note(bassPatch, s + k, 0.55, root + (k % 4 == 2 ? 12 : 0), 0.16f * duck);
            }
        }
        // Drums: four on the floor, a gated snare on two and four, sixteenth hats, open hats off the beat;
        // in half time a kick on one and the "and" of three and the snare on three. The breakdown ends on
        // a snare roll that rises into the theme.
        if (halfTime) {
            for (const int k : {0, 10}) seq.Note(kickPatch, s + k, 1, 40, 0.6f);
            seq.WideNote(snarePatch, s + 8, 1.6, 0, 0.22f, 0.5f, 0.4f);
            seq.Note(snareTonePatch, s + 8, 0.5, 54, 0.25f);
        } else if (!breakdown) {
            for (int k = 0; k < 16; k += 4) seq.Note(kickPatch, s + k, 1, 40, 0.6f);
            for (const int k : {4, 12}) {
                seq.WideNote(snarePatch, s + k, 1.2, 0, intro ? 0.16f : 0.2f, 0.5f, 0.3f);
                seq.Note(snareTonePatch, s + k, 0.5, 54, 0.25f);
            }
        } else if (bar == 25) {
            for (int k = 0; k < 16; ++k) seq.WideNote(snarePatch, s + k, 0.5, 0, 0.04f + 0.01f * k, 0.6f);
        }
        for (int k = 0; k < 16; ++k) {
            if (halfTime && k % 4 != 2) continue;
            if (k % 4 == 2) {
                seq.WideNote(openHatPatch, s + k, 1, 0, 0.06f, 0.8f);
            } else if (!intro || k % 2 == 0) {
                seq.WideNote(hatPatch, s + k, 0.4, 0, k % 2 == 0 ? 0.05f : 0.03f, 0.8f);
            }
        }
        // Arpeggio over two octaves from B on, resting in half time.
        if (bar >= 10 && !halfTime) {
            const std::vector<int> v = Voicing(chord, 69);
            const std::array<int, 8> shape = {v[0],      v[1],      v[2],      v[0] + 12,
                                              v[1] + 12, v[2] + 12, v[0] + 24, v[2]};
            for (int k = 0; k < 16; ++k)
                seq.Note(arpPatch, s + k, 0.6, shape[k % 8], breakdown ? 0.12f : 0.05f, 0.3f, 0.35f);
        }
    }
    const std::initializer_list<std::string_view> theme = {
        "A4:3 C5:3 E5:2 A5:4 G5:2 E5:2", "F5:6 E5:2 C5:4 A4:4",
        "G4:3 C5:3 E5:2 G5:4 F5:2 E5:2", "D5:8 B4:4 G4:4",
        "A4:3 C5:3 E5:2 A5:4 B5:2 C6:2", "C6:6 A5:2 F5:4 A5:4",
        "G5:3 E5:3 C5:2 E5:4 G5:4",      "B5:8 D6:4 B5:4"};
    WriteBars(seq, leadLine, 2, theme);
    WriteBars(seq, leadLine, 10,
              {"C6:8 A5:4 F5:4", "D6:8 B5:4 G5:4", "E6:12 D6:2 C6:2", "A5:16", "F5:4 A5:4 D6:8",
               "C6:4 A5:4 F5:8", "G5:4 B5:4 D6:4 G6:4", "F6:4 E6:4 D6:4 B5:4"});
    WriteBars(seq, leadLine, 18, {"D6:8 F6:8", "F6:8 D6:8", "C6:8 A5:8", "B5:8 G#5:8"});
    WriteBars(seq, leadLine, 26, theme);
    Line sparkle{seq.AddPatch(arp), 0.06f, -0.5f, 0.4f, 0.8f, 12};
    WriteBars(seq, sparkle, 26, theme);
    return Finish(seq, bars, seq.PingPong(3, 0.4f, 3), 0.65f);
}

}  // namespace

std::shared_ptr<const synth::Track> SunnySprintTrack() { return BuildSunnySprint(); }

std::vector<HarmonyBar> SunnySprintSecondVoice() {
    std::vector<HarmonyBar> bars;
    BuildSunnySprint(&bars);
    return bars;
}
std::shared_ptr<const synth::Track> LagoonGrooveTrack() { return BuildLagoonGroove(); }
std::shared_ptr<const synth::Track> NeonDriveTrack() { return BuildNeonDrive(); }

}  // namespace vorla
