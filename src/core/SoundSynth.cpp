#include "core/SoundSynth.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/Log.h"

namespace d2g {
namespace {

constexpr double kRate = kSynthRate;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Peaks after normalising: effects stay clear of full scale, the music sits well below them.
constexpr float kEffectPeak = 0.80f;
constexpr float kMusicPeak = 0.55f;

using Buffer = std::vector<float>;

int Frames(double seconds) {
    return static_cast<int>(std::lround(seconds * kRate));
}

double Midi(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// Small deterministic noise source, so that every run makes the same samples.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

  private:
    std::uint32_t state_;
};

// State-variable filter (topology-preserving form): stays stable while its cutoff sweeps.
class Svf {
  public:
    struct Out {
        float low, band, high;
    };
    void Tune(double cutoff, double q) {
        g_ = std::tan(std::numbers::pi * std::clamp(cutoff, 20.0, kRate * 0.45) / kRate);
        k_ = 1.0 / q;
        a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
    }
    Out Step(float in) {
        double v3 = in - ic2_;
        double v1 = a1_ * ic1_ + g_ * a1_ * v3;
        double v2 = ic2_ + g_ * v1;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(in - k_ * v1 - v2)};
    }
    Out Step(float in, double cutoff, double q) {
        Tune(cutoff, q);
        return Step(in);
    }

  private:
    double g_ = 0.0, k_ = 1.0, a1_ = 1.0;
    double ic1_ = 0.0, ic2_ = 0.0;
};

// 0 → 1 without a corner at either end (smoothstep).
double Smooth(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}

// --- tones ---

struct Partial {
    double ratio;
    double amp;
    double decayScale = 1.0;  // this partial dies away this much faster (>1) or slower (<1)
};

struct Timbre {
    std::vector<Partial> partials;
    double attack = 0.005;  // seconds of soft rise
    double decay = 0.3;     // seconds for the level to fall by e
    double release = 0.04;  // seconds of fade after the note's length
};

// Where a voice goes: one buffer, or two with their own levels (the music's stereo).
struct Out {
    Buffer* left;
    Buffer* right = nullptr;
    double leftGain = 1.0;
    double rightGain = 1.0;
};

// Adds a sound rendered on its own into the buffers at `start`; with `wrap` the buffers are a loop and the
// sound's tail runs on at their start.
void Place(Out out, bool wrap, double start, const Buffer& sound) {
    Buffer& left = *out.left;
    const size_t size = left.size();
    size_t at = static_cast<size_t>(Frames(start)) % size;
    size_t done = 0;
    while (done < sound.size()) {
        size_t run = std::min(sound.size() - done, size - at);
        const float gl = static_cast<float>(out.leftGain), gr = static_cast<float>(out.rightGain);
        for (size_t i = 0; i < run; ++i) left[at + i] += gl * sound[done + i];
        if (out.right) {
            for (size_t i = 0; i < run; ++i) (*out.right)[at + i] += gr * sound[done + i];
        }
        done += run;
        at = 0;
        if (!wrap) break;
    }
}

// Adds a tone of constant pitch. Each partial runs on rotating phasors, eight samples side by side, so that
// the work is a few multiplies a sample: the music's hundreds of notes take milliseconds.
void AddTone(Out out, bool wrap, double start, double length, double freq, double amp, const Timbre& timbre) {
    constexpr int kLanes = 8;
    const int gate = std::max(1, Frames(length));
    const int release = std::max(1, Frames(timbre.release));
    const int attack = std::min(gate, std::max(1, Frames(timbre.attack)));
    const int total = gate + release;
    const int blocks = (total + kLanes - 1) / kLanes;
    thread_local Buffer note;
    note.assign(static_cast<size_t>(blocks * kLanes), 0.0f);
    for (const Partial& p : timbre.partials) {
        double f = freq * p.ratio;
        if (f >= kRate * 0.45) continue;
        double w = kTwoPi * f / kRate;
        double fall = std::exp(-p.decayScale / (timbre.decay * kRate));
        float c[kLanes], s[kLanes], e[kLanes];
        for (int j = 0; j < kLanes; ++j) {
            c[j] = static_cast<float>(std::cos(w * j));
            s[j] = static_cast<float>(std::sin(w * j));
            e[j] = static_cast<float>(amp * p.amp * std::pow(fall, j));
        }
        const float cr = static_cast<float>(std::cos(w * kLanes)),
                    sr = static_cast<float>(std::sin(w * kLanes));
        const float fr = static_cast<float>(std::pow(fall, kLanes));
        const float quiet = static_cast<float>(1e-5 * amp);
        float* dst = note.data();
        for (int b = 0; b < blocks; ++b, dst += kLanes) {
            for (int j = 0; j < kLanes; ++j) {
                dst[j] += e[j] * s[j];
                float nc = c[j] * cr - s[j] * sr;
                s[j] = c[j] * sr + s[j] * cr;
                c[j] = nc;
                e[j] *= fr;
            }
            if (e[0] < quiet) break;  // died away: the rest adds nothing audible
        }
    }
    note.resize(static_cast<size_t>(total));
    for (int i = 0; i < attack; ++i)
        note[static_cast<size_t>(i)] *= static_cast<float>(Smooth(double(i) / attack));
    for (int i = 0; i < release; ++i) {
        note[static_cast<size_t>(gate + i)] *= static_cast<float>(1.0 - Smooth(double(i) / release));
    }
    Place(out, wrap, start, note);
}

void AddTone(Buffer& b, bool wrap, double start, double length, double freq, double amp,
             const Timbre& timbre) {
    AddTone(Out{&b}, wrap, start, length, freq, amp, timbre);
}

// Adds a tone whose pitch moves from `from` to `to` (exponentially) over its length, with a soft start and a
// soft end, and an optional vibrato.
void AddGlide(Buffer& out, double start, double length, double from, double to, double amp,
              const std::vector<Partial>& partials, double attack = 0.006, double vibratoHz = 0.0,
              double vibratoDepth = 0.0) {
    const int first = Frames(start);
    const int total = Frames(length);
    const int rise = std::max(1, Frames(attack));
    std::vector<double> phases(partials.size(), 0.0);
    for (int i = 0; i < total && first + i < static_cast<int>(out.size()); ++i) {
        double x = static_cast<double>(i) / total;
        double f = from * std::pow(to / from, x);
        if (vibratoHz > 0.0) f *= 1.0 + vibratoDepth * std::sin(kTwoPi * vibratoHz * i / kRate);
        double shape = Smooth(static_cast<double>(i) / rise) * (1.0 - Smooth((x - 0.6) / 0.4));
        double v = 0.0;
        for (size_t k = 0; k < partials.size(); ++k) {
            phases[k] += kTwoPi * f * partials[k].ratio / kRate;
            v += partials[k].amp * std::pow(1.0 - x, partials[k].decayScale) * std::sin(phases[k]);
        }
        out[static_cast<size_t>(first + i)] += static_cast<float>(amp * shape * v);
    }
}

// Band-passed noise with its centre sweeping from `fromHz` to `toHz`, under a soft-attack envelope.
void AddNoiseBurst(Buffer& out, double start, double length, double fromHz, double toHz, double q, double amp,
                   std::uint32_t seed, double attack = 0.006, double grainHz = 0.0) {
    Noise noise(seed);
    Svf filter;
    Noise grain(seed * 7u + 3u);
    const int first = Frames(start);
    const int total = Frames(length);
    const int rise = std::max(1, Frames(attack));
    double roughness = 1.0, target = 1.0;
    const int grainFrames = grainHz > 0.0 ? std::max(1, Frames(1.0 / grainHz)) : 0;
    for (int i = 0; i < total && first + i < static_cast<int>(out.size()); ++i) {
        double x = static_cast<double>(i) / total;
        if (i % 16 == 0) filter.Tune(fromHz * std::pow(toHz / fromHz, x), q);
        float band = filter.Step(noise.Next()).band;
        // The grain of paper under a spoon: the level wobbles a few dozen times a second.
        if (grainFrames && i % grainFrames == 0) target = 0.55 + 0.45 * std::abs(grain.Next());
        roughness += (target - roughness) * 0.01;
        double y = 1.0 - x;
        double shape = Smooth(static_cast<double>(i) / rise) * y * std::sqrt(y);
        out[static_cast<size_t>(first + i)] += static_cast<float>(amp * shape * roughness * band);
    }
}

Timbre Bell(double decay) {
    // Glassy: the partials of a struck bar, the high ones fading first.
    return {{{1.0, 1.0}, {2.76, 0.45, 1.8}, {5.40, 0.22, 3.0}, {8.93, 0.10, 4.5}}, 0.003, decay, 0.03};
}

Timbre Chime(double decay) {
    return {{{1.0, 1.0}, {2.0, 0.25, 2.0}, {3.0, 0.10, 3.0}}, 0.002, decay, 0.02};
}

Timbre Brass() {
    // Many harmonics under a slower rise: the fanfare.
    Timbre t;
    for (int n = 1; n <= 8; ++n) t.partials.push_back({double(n), 1.0 / n, 0.6 + 0.15 * n});
    t.attack = 0.018;
    t.decay = 0.9;
    t.release = 0.08;
    return t;
}

// --- finishing ---

float Peak(const Buffer& b) {
    float top[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // four at a time: no chain from one sample to the next
    size_t i = 0;
    for (; i + 4 <= b.size(); i += 4) {
        for (size_t k = 0; k < 4; ++k) top[k] = std::max(top[k], std::abs(b[i + k]));
    }
    for (; i < b.size(); ++i) top[0] = std::max(top[0], std::abs(b[i]));
    return std::max(std::max(top[0], top[1]), std::max(top[2], top[3]));
}

std::int16_t ToSample(float v) {
    float scaled = std::clamp(v, -1.0f, 1.0f) * 32767.0f;
    return static_cast<std::int16_t>(scaled < 0.0f ? scaled - 0.5f : scaled + 0.5f);
}

// 16-bit stereo frames, scaled by `gain` on the way.
SoundData Interleave(const Buffer& left, const Buffer& right, float gain) {
    SoundData data;
    data.samples.resize(left.size() * 2);
    for (size_t i = 0; i < left.size(); ++i) {
        data.samples[2 * i] = ToSample(left[i] * gain);
        data.samples[2 * i + 1] = ToSample(right[i] * gain);
    }
    return data;
}

// Removes the lowest rumble (a one-pole high-pass near 20 Hz), fades the very end so the clip stops on
// silence, and scales the clip to `peak`.
SoundData FinishEffect(Buffer& b, float peak) {
    const double r = 1.0 - kTwoPi * 20.0 / kRate;
    double prevIn = 0.0, prevOut = 0.0;
    for (float& v : b) {
        double out = v - prevIn + r * prevOut;
        prevIn = v;
        prevOut = out;
        v = static_cast<float>(out);
    }
    const int fade = std::min<int>(Frames(0.006), static_cast<int>(b.size()));
    for (int i = 0; i < fade; ++i) {
        b[b.size() - 1 - static_cast<size_t>(i)] *= static_cast<float>(Smooth(static_cast<double>(i) / fade));
    }
    float top = Peak(b);
    return Interleave(b, b, top > 0.0f ? peak / top : 1.0f);
}

// A loop keeps its ends joined: only the average comes off, and both channels scale together.
SoundData FinishLoop(Buffer& left, Buffer& right, float peak) {
    for (Buffer* b : {&left, &right}) {
        double sum[4] = {0.0, 0.0, 0.0, 0.0};
        for (size_t i = 0; i < b->size(); ++i) sum[i % 4] += (*b)[i];
        float mean = static_cast<float>((sum[0] + sum[1] + sum[2] + sum[3]) / static_cast<double>(b->size()));
        for (float& v : *b) v -= mean;
    }
    float top = std::max(Peak(left), Peak(right));
    return Interleave(left, right, top > 0.0f ? peak / top : 1.0f);
}

SynthClip Effect(std::string_view name, Buffer b, float peak = kEffectPeak) {
    return {name, false, false, FinishEffect(b, peak)};
}

// --- the effects ---

Buffer Scratch(bool second) {
    // A spoon across the foil: a rough burst of filtered noise, sweeping up on one stroke and down on the
    // next, so that fast strokes alternate.
    Buffer b(static_cast<size_t>(Frames(0.16)));
    if (second) {
        AddNoiseBurst(b, 0.0, 0.16, 4200.0, 2400.0, 1.6, 1.0, 17u, 0.008, 70.0);
    } else {
        AddNoiseBurst(b, 0.0, 0.15, 2600.0, 4400.0, 1.6, 1.0, 29u, 0.008, 60.0);
    }
    return b;
}

Buffer CatScratch(bool second) {
    // Three claws in quick succession, duller than the spoon.
    Buffer b(static_cast<size_t>(Frames(0.24)));
    double centre = second ? 1500.0 : 1900.0;
    for (int claw = 0; claw < 3; ++claw) {
        AddNoiseBurst(b, 0.045 * claw, 0.11, centre * 1.3, centre * 0.8, 2.2, 1.0 - 0.2 * claw,
                      41u + static_cast<std::uint32_t>(claw) + (second ? 100u : 0u), 0.005, 90.0);
    }
    return b;
}

Buffer CoinAppear() {
    // Bright two-note blip, a fourth up.
    Buffer b(static_cast<size_t>(Frames(0.2)));
    Timbre t = Chime(0.07);
    t.partials = {{1.0, 1.0}, {3.0, 0.18, 2.0}};
    AddTone(b, false, 0.0, 0.05, Midi(83), 0.8, t);   // B5
    AddTone(b, false, 0.06, 0.09, Midi(88), 0.9, t);  // E6
    return b;
}

Buffer CoinGetLoop() {
    // A ticking chime that runs on: four ticks a loop, rendered round the loop so the last tail rings into
    // the first tick.
    constexpr double tick = 0.09;
    Buffer b(static_cast<size_t>(Frames(tick * 4)));
    const double notes[] = {96, 100, 96, 103};  // C7 E7 C7 G7
    for (int i = 0; i < 4; ++i) AddTone(b, true, tick * i, 0.02, Midi(notes[i]), 0.6, Chime(0.035));
    return b;
}

Buffer GemAppear() {
    Buffer b(static_cast<size_t>(Frames(0.3)));
    AddTone(b, false, 0.0, 0.12, Midi(88), 0.9, Bell(0.12));  // E6
    return b;
}

Buffer GemGet() {
    // Glassy bell, two strikes rising.
    Buffer b(static_cast<size_t>(Frames(0.38)));
    AddTone(b, false, 0.0, 0.1, Midi(88), 0.7, Bell(0.1));    // E6
    AddTone(b, false, 0.07, 0.2, Midi(95), 0.8, Bell(0.14));  // B6
    return b;
}

Buffer ButtonOK() {
    // Soft click: a short blip that drops in pitch, with a breath of noise.
    Buffer b(static_cast<size_t>(Frames(0.07)));
    AddGlide(b, 0.0, 0.06, 1400.0, 800.0, 0.9, {{1.0, 1.0, 1.0}, {2.0, 0.2, 2.0}}, 0.002);
    AddNoiseBurst(b, 0.0, 0.02, 3000.0, 2500.0, 0.9, 0.25, 7u, 0.001);
    return b;
}

Buffer ButtonClassUp() {
    // Rising arpeggio C5 E5 G5 C6.
    Buffer b(static_cast<size_t>(Frames(0.38)));
    const double notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) AddTone(b, false, 0.055 * i, 0.08, Midi(notes[i]), 0.6, Chime(0.12));
    return b;
}

Buffer ButtonPurchase() {
    // Cash register: the drawer's clack, then a bright chord with a bell on top.
    Buffer b(static_cast<size_t>(Frames(0.38)));
    AddNoiseBurst(b, 0.0, 0.04, 2500.0, 1200.0, 1.2, 0.8, 11u, 0.001);
    for (double note : {84.0, 88.0, 91.0}) AddTone(b, false, 0.035, 0.16, Midi(note), 0.35, Chime(0.14));
    AddTone(b, false, 0.035, 0.14, Midi(96), 0.3, Bell(0.12));
    return b;
}

Buffer Success() {
    // Major triad, lightly strummed.
    Buffer b(static_cast<size_t>(Frames(0.4)));
    const double notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) AddTone(b, false, 0.018 * i, 0.22, Midi(notes[i]), 0.4, Chime(0.18));
    return b;
}

Buffer ChangeSpoon() {
    // Sparkle sweep: a rising whistle under a shower of tiny high bells.
    Buffer b(static_cast<size_t>(Frames(0.4)));
    AddGlide(b, 0.0, 0.36, 700.0, 2600.0, 0.35, {{1.0, 1.0, 0.5}, {2.0, 0.3, 1.0}}, 0.03);
    Noise pick(5u);
    for (int i = 0; i < 9; ++i) {
        double note = 88 + i * 1.6 + 2.0 * pick.Next();
        AddTone(b, false, 0.03 + 0.035 * i, 0.02, Midi(note), 0.35, Bell(0.05));
    }
    return b;
}

Buffer FirstPrize() {
    // Fanfare: three quick pick-ups and a held major chord.
    Buffer b(static_cast<size_t>(Frames(0.95)));
    Timbre brass = Brass();
    for (int i = 0; i < 3; ++i) AddTone(b, false, 0.09 * i, 0.06, Midi(67), 0.5, brass);  // G4
    for (double note : {72.0, 76.0, 79.0}) AddTone(b, false, 0.27, 0.52, Midi(note), 0.38, brass);
    AddTone(b, false, 0.27, 0.5, Midi(84), 0.25, Bell(0.3));
    return b;
}

Buffer Stamp() {
    // Thump: a low body falling in pitch, with a papery slap on top.
    Buffer b(static_cast<size_t>(Frames(0.2)));
    AddGlide(b, 0.0, 0.18, 150.0, 55.0, 1.0, {{1.0, 1.0, 0.8}, {2.0, 0.15, 2.0}}, 0.003);
    AddNoiseBurst(b, 0.0, 0.05, 1200.0, 500.0, 0.8, 0.35, 13u, 0.001);
    return b;
}

Buffer Meow(double pitch, std::uint32_t seed) {
    // A buzzy voice whose formants open from "m" through "e" to "ow" while the pitch rises and falls.
    constexpr double length = 0.38;
    Buffer b(static_cast<size_t>(Frames(length)));
    Svf f1, f2;
    Noise breath(seed);
    const int total = static_cast<int>(b.size());
    double phase = 0.0;
    for (int i = 0; i < total; ++i) {
        double x = static_cast<double>(i) / total;
        double f0 = pitch * (1.0 + 0.35 * std::sin(std::numbers::pi * std::pow(x, 0.7)) - 0.15 * x);
        phase += f0 / kRate;
        phase -= std::floor(phase);
        double saw = 2.0 * phase - 1.0;
        double src = saw + 0.05 * breath.Next();
        double open = std::sin(std::numbers::pi * std::min(1.0, x * 1.4));
        double formant1 = 350.0 + 550.0 * open;
        double formant2 = 1300.0 + 900.0 * std::sin(std::numbers::pi * std::min(1.0, x * 1.8)) - 500.0 * x;
        double v = f1.Step(static_cast<float>(src), formant1, 5.0).band +
                   0.6 * f2.Step(static_cast<float>(src), formant2, 6.0).band;
        double shape = Smooth(x / 0.08) * (1.0 - Smooth((x - 0.7) / 0.3));
        b[static_cast<size_t>(i)] = static_cast<float>(v * shape);
    }
    return b;
}

Buffer Rabbit() {
    // Hop boing: a round tone springing up in pitch with a wobble that settles.
    Buffer b(static_cast<size_t>(Frames(0.34)));
    AddGlide(b, 0.0, 0.32, 180.0, 620.0, 0.9, {{1.0, 1.0, 0.6}, {2.0, 0.12, 1.5}}, 0.008, 14.0, 0.06);
    return b;
}

Buffer Spin() {
    // The roulette's ratchet: crisp ticks, fast at first and slowing down as the wheel runs out. It runs
    // longer than the other effects so that a second spin can pick it up again part-way.
    constexpr double length = 6.0;
    Buffer b(static_cast<size_t>(Frames(length)));
    Timbre pawl = Chime(0.012);
    pawl.partials = {{1.0, 1.0}, {2.3, 0.4, 2.0}};
    double t = 0.0;
    int n = 0;
    while (t < length - 0.1) {
        double x = t / length;
        double amp = 0.7 * (1.0 - 0.5 * x);
        AddNoiseBurst(b, t, 0.012, 3800.0, 3000.0, 2.0, amp, 61u + static_cast<std::uint32_t>(n), 0.0008);
        AddTone(b, false, t, 0.004, 1750.0 + 40.0 * (n % 2), amp * 0.5, pawl);
        t += 0.045 + 0.16 * x * x;
        ++n;
    }
    return b;
}

// --- the music ---

struct Note {
    double beat;
    double beats;
    double pitch;  // MIDI
};

// The tune: eight bars over I V vi IV | I V IV-V I in C major.
const std::vector<Note>& Melody() {
    static const std::vector<Note> notes = {
        // bar 1, C
        {0, 0.5, 76},
        {0.5, 0.5, 79},
        {1, 0.5, 81},
        {1.5, 0.5, 79},
        {2, 1, 76},
        {3, 0.5, 72},
        {3.5, 0.5, 74},
        // bar 2, G
        {4, 1, 74},
        {5, 0.5, 71},
        {5.5, 0.5, 74},
        {6, 1.5, 79},
        // bar 3, Am
        {8, 0.5, 72},
        {8.5, 0.5, 76},
        {9, 0.5, 81},
        {9.5, 0.5, 79},
        {10, 1, 76},
        {11, 0.5, 72},
        {11.5, 0.5, 76},
        // bar 4, F
        {12, 1, 77},
        {13, 0.5, 76},
        {13.5, 0.5, 74},
        {14, 1, 72},
        {15, 1, 69},
        // bar 5, C
        {16, 0.5, 76},
        {16.5, 0.5, 79},
        {17, 0.5, 81},
        {17.5, 0.5, 79},
        {18, 1, 76},
        {19, 0.5, 72},
        {19.5, 0.5, 74},
        // bar 6, G
        {20, 0.5, 74},
        {20.5, 0.5, 79},
        {21, 0.5, 83},
        {21.5, 0.5, 81},
        {22, 1, 79},
        {23, 0.5, 74},
        {23.5, 0.5, 76},
        // bar 7, F then G
        {24, 0.5, 77},
        {24.5, 0.5, 81},
        {25, 1, 84},
        {26, 0.5, 83},
        {26.5, 0.5, 81},
        {27, 0.5, 79},
        {27.5, 0.5, 74},
        // bar 8, C, with a pick-up back into bar 1
        {28, 0.5, 76},
        {28.5, 0.5, 74},
        {29, 2, 72},
        {31, 0.5, 67},
        {31.5, 0.5, 74},
    };
    return notes;
}

struct Bar {
    double root;                // bass, MIDI
    std::vector<double> chord;  // middle voicing, MIDI
    double secondRoot = -1;     // a change of chord half-way through the bar
    std::vector<double> second;
};

const std::vector<Bar>& Harmony() {
    static const std::vector<Bar> bars = {
        {48, {60, 64, 67}, -1, {}},           {43, {59, 62, 67}, -1, {}}, {45, {57, 60, 64}, -1, {}},
        {41, {57, 60, 65}, -1, {}},           {48, {60, 64, 67}, -1, {}}, {43, {59, 62, 67}, -1, {}},
        {41, {57, 60, 65}, 43, {59, 62, 67}}, {48, {60, 64, 67}, -1, {}},
    };
    return bars;
}

struct Arrangement {
    double bpm;
    double transpose;
    bool fever;
};

void AddShaker(Out out, double start, double length, double amp, std::uint32_t seed) {
    Noise noise(seed);
    Svf filter;
    filter.Tune(7000.0, 0.8);
    Buffer hit(static_cast<size_t>(Frames(length)));
    const double total = static_cast<double>(hit.size());
    for (size_t i = 0; i < hit.size(); ++i) {
        double x = static_cast<double>(i) / total;
        double y = 1.0 - x;
        double shape = Smooth(x / 0.15) * y * y * y;
        hit[i] = static_cast<float>(amp * shape * filter.Step(noise.Next()).high);
    }
    Place(out, true, start, hit);
}

SynthClip Music(std::string_view name, const Arrangement& a) {
    const double beat = 60.0 / a.bpm;
    const int bars = static_cast<int>(Harmony().size());
    Buffer left(static_cast<size_t>(Frames(beat * 4 * bars))), right(left.size());
    const double up = a.transpose;

    // Melody: a soft mallet; the fever one brighter, with an octave above on the long notes.
    Timbre mallet{{{1.0, 1.0}, {4.0, 0.18, 4.0}, {10.0, 0.03, 8.0}}, 0.006, 0.45, 0.06};
    Timbre pluck{{{1.0, 1.0}, {2.0, 0.45, 1.6}, {3.0, 0.25, 2.2}, {4.0, 0.12, 3.0}}, 0.004, 0.3, 0.05};
    const Timbre& lead = a.fever ? pluck : mallet;
    const Timbre sparkle = Chime(0.25);
    for (const Note& n : Melody()) {
        double start = n.beat * beat;
        double len = n.beats * beat * 0.9;
        double f = Midi(n.pitch + up);
        AddTone(Out{&left, &right, 0.34, 0.28}, true, start, len, f, 1.0, lead);
        if (a.fever && n.beats >= 1.0) {
            AddTone(Out{&left, &right, 0.07, 0.09}, true, start, len, f * 2.0, 1.0, sparkle);
        }
    }

    // Chords: a mellow keyboard on each beat, lighter off the downbeat; eighths in the fever.
    Timbre keys{{{1.0, 1.0}, {2.0, 0.28, 1.8}, {3.0, 0.07, 2.6}}, 0.008, 0.35, 0.05};
    Timbre bass{{{1.0, 1.0}, {2.0, 0.2, 1.5}, {3.0, 0.08, 2.0}}, 0.01, 0.7, 0.06};
    const double hitsPerBeat = a.fever ? 2.0 : 1.0;
    for (int bar = 0; bar < bars; ++bar) {
        const Bar& h = Harmony()[static_cast<size_t>(bar)];
        for (int hit = 0; hit < static_cast<int>(4 * hitsPerBeat); ++hit) {
            double inBar = hit / hitsPerBeat;
            bool late = h.secondRoot >= 0 && inBar >= 2.0;
            const std::vector<double>& chord = late ? h.second : h.chord;
            double start = (bar * 4 + inBar) * beat;
            double accent = (hit == 0 || (late && inBar == 2.0)) ? 1.0 : 0.65;
            for (double note : chord) {
                double f = Midi(note + up);
                AddTone(Out{&left, &right, 0.07, 0.09}, true, start, beat * 0.45 / hitsPerBeat, f, accent,
                        keys);
            }
        }
        // Bass, high enough for a phone's speaker: root and fifth in halves (in the fever the root on every
        // beat, jumping octaves).
        double root = h.root + up;
        double lateRoot = (h.secondRoot >= 0 ? h.secondRoot : h.root) + up;
        if (a.fever) {
            for (int b = 0; b < 4; ++b) {
                double r = b < 2 ? root : lateRoot;
                double start = (bar * 4 + b) * beat;
                double f = Midi(r + (b % 2 ? 12 : 0));
                AddTone(Out{&left, &right}, true, start, beat * 0.7, f, 0.22, bass);
            }
        } else {
            double fifth = h.secondRoot >= 0 ? lateRoot : root + 7;
            AddTone(Out{&left, &right}, true, bar * 4 * beat, beat * 1.6, Midi(root), 0.24, bass);
            AddTone(Out{&left, &right}, true, (bar * 4 + 2) * beat, beat * 1.6, Midi(fifth), 0.21, bass);
        }
    }

    // A shaker on the off-beats, sixteenths in the fever; slightly to the right.
    const int perBeat = a.fever ? 4 : 2;
    for (int i = 0; i < bars * 4 * perBeat; ++i) {
        if (!a.fever && i % 2 == 0) continue;
        double amp = a.fever ? (i % 2 ? 0.05 : 0.035) : 0.045;
        double start = i * beat / perBeat;
        AddShaker(Out{&left, &right, 0.7, 1.0}, start, 0.05, amp, 300u + static_cast<std::uint32_t>(i));
    }

    return {name, true, true, FinishLoop(left, right, kMusicPeak)};
}

}  // namespace

std::vector<SynthClip> SynthesizeGameSounds() {
    std::vector<SynthClip> clips;
    clips.push_back(Effect(clip::kScratch0, Scratch(false), 0.7f));
    clips.push_back(Effect(clip::kScratch1, Scratch(true), 0.7f));
    clips.push_back(Effect(clip::kCatScratch0, CatScratch(false), 0.7f));
    clips.push_back(Effect(clip::kCatScratch1, CatScratch(true), 0.7f));
    clips.push_back(Effect(clip::kFirstPrize, FirstPrize()));
    clips.push_back(Effect(clip::kCat0, Meow(560.0, 3u)));
    clips.push_back(Effect(clip::kCat1, Meow(680.0, 4u)));
    clips.push_back(Effect(clip::kRabbit, Rabbit()));
    clips.push_back(Effect(clip::kStamp, Stamp()));
    clips.push_back(Effect(clip::kCoinAppear, CoinAppear(), 0.7f));
    {
        Buffer coin = CoinGetLoop();
        Buffer copy = coin;
        clips.push_back({clip::kCoinGet, true, false, FinishLoop(coin, copy, 0.6f)});
    }
    clips.push_back(Effect(clip::kGemAppear, GemAppear(), 0.7f));
    clips.push_back(Effect(clip::kGemGet, GemGet()));
    clips.push_back(Effect(clip::kBtnOK, ButtonOK(), 0.6f));
    clips.push_back(Effect(clip::kBtnClassUp, ButtonClassUp()));
    clips.push_back(Effect(clip::kBtnPurchase, ButtonPurchase()));
    clips.push_back(Effect(clip::kSuccess, Success()));
    clips.push_back(Effect(clip::kChangeSpoon, ChangeSpoon()));
    clips.push_back(Effect(clip::kSpin, Spin(), 0.7f));
    clips.push_back(Music(clip::kMusic, {112.0, 0.0, false}));
    clips.push_back(Music(clip::kMusicFever, {144.0, 2.0, true}));
    return clips;
}

const std::vector<SynthClip>& GameSounds() {
    static const std::vector<SynthClip> clips = [] {
        auto begun = std::chrono::steady_clock::now();
        std::vector<SynthClip> made = SynthesizeGameSounds();
        auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begun);
        LogDebug("audio: ", made.size(), " sounds synthesized in ", ms.count(), " ms");
        return made;
    }();
    return clips;
}

void InstallGameSounds(AudioDevice& audio) {
    if (!audio.Available()) return;
    for (const SynthClip& c : GameSounds()) {
        if (!audio.HasSound(c.name)) audio.AddSound(c.name, c.data);
    }
}

}  // namespace d2g
