// Levels and joins of the synthesized clips: what a listener would hear as clipping, a click or a thud.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "core/SoundControl.h"
#include "core/SoundSynth.h"

namespace d2g {
namespace {

// Two to the fifteenth, the size of the lowest 16-bit sample. Dividing by it maps samples to the
// range from -1 to just under 1.
constexpr double kFullScale = 32768.0;

// Apart from the length in seconds, and the mean, which keeps its sign, these are absolute values.
// The seam is the jump from the last frame back to the first.
struct Levels {
    double seconds = 0, peak = 0, mean = 0, firstMs = 0, maxStep = 0, edgeStart = 0, edgeEnd = 0, seam = 0;
};

// Per channel, in fractions of full scale.
Levels Measure(const SoundData& data, int channel) {
    const auto& s = data.samples;
    // The samples are interleaved, so frame i of a channel lies at 2 * i + channel. At least one
    // frame is required: with none, frames - 1 would wrap round and the mean would divide by zero.
    const size_t frames = s.size() / 2;
    auto at = [&](size_t i) { return s[2 * i + static_cast<size_t>(channel)] / kFullScale; };
    Levels l;
    l.seconds = static_cast<double>(frames) / kSynthRate;
    double sum = 0;
    for (size_t i = 0; i < frames; ++i) {
        l.peak = std::max(l.peak, std::abs(at(i)));
        sum += at(i);
        if (i > 0) l.maxStep = std::max(l.maxStep, std::abs(at(i) - at(i - 1)));
        // Dividing the rate by 2000 gives half a millisecond of frames, despite the field's name;
        // a rate of 44100 would give 22.
        if (i < kSynthRate / 2000) l.firstMs = std::max(l.firstMs, std::abs(at(i)));
    }
    l.mean = sum / static_cast<double>(frames);
    l.edgeStart = std::abs(at(0));
    l.edgeEnd = std::abs(at(frames - 1));
    l.seam = std::abs(at(frames - 1) - at(0));
    return l;
}

class SoundSynthTest : public ::testing::Test {
  protected:
    static const std::vector<SynthClip>& clips() { return GameSounds(); }
};

TEST_F(SoundSynthTest, EveryClipStaysClearOfFullScaleWithoutOffset) {
    std::set<std::string_view> names;
    for (const SynthClip& c : clips()) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_TRUE(names.insert(c.name).second) << "names are unique";
        ASSERT_EQ(c.data.samples.size() % 2, 0u) << "stereo frames";
        ASSERT_GT(c.data.samples.size(), 200u);
        for (int ch = 0; ch < 2; ++ch) {
            Levels l = Measure(c.data, ch);
            EXPECT_LT(l.peak, 0.9) << "no clipping";
            EXPECT_GT(l.peak, 0.3) << "not lost under the others";
            EXPECT_LT(std::abs(l.mean), 0.002) << "no offset";
        }
    }
}

TEST_F(SoundSynthTest, EffectsRiseSoftlyAndEndInSilence) {
    for (const SynthClip& c : clips()) {
        // Looping clips are meant to join end to start and need not be silent there. This also
        // passes over the coin chime, which loops although it is an effect.
        if (c.loops) continue;
        SCOPED_TRACE(std::string(c.name));
        Levels l = Measure(c.data, 0);
        EXPECT_LT(l.edgeStart, 0.005);
        EXPECT_LT(l.edgeEnd, 0.005) << "a clip cut off mid-wave clicks";
        EXPECT_LT(l.firstMs, 0.5 * l.peak) << "the first half millisecond is a rise, not a step";
    }
}

TEST_F(SoundSynthTest, LoopsRunTheirEndIntoTheirStart) {
    int loops = 0;
    for (const SynthClip& c : clips()) {
        if (!c.loops) continue;
        ++loops;
        SCOPED_TRACE(std::string(c.name));
        for (int ch = 0; ch < 2; ++ch) {
            Levels l = Measure(c.data, ch);
            // The step across the seam is no bigger than a step anywhere inside the clip.
            EXPECT_LE(l.seam, l.maxStep);
            // The limit above is relative, so a clip with steep waves could pass it with an
            // audible jump. This one caps the jump at two percent of full scale whatever the clip.
            EXPECT_LT(l.seam, 0.02);
        }
    }
    // Guards the test itself: a clip that lost its loop flag would be skipped above and nothing
    // would fail.
    EXPECT_EQ(loops, 3) << "the coin chime and both tracks";
}

TEST_F(SoundSynthTest, EffectsAreShortTheMusicIsQuieterAndTheSpinOutlastsItsRestart) {
    // Starting values that any measured peak can replace. Comparing the loudest track with the
    // quietest effect covers every pairing at once.
    double quietestEffect = 1.0, loudestMusic = 0.0;
    for (const SynthClip& c : clips()) {
        SCOPED_TRACE(std::string(c.name));
        Levels l = Measure(c.data, 0);
        if (c.music) {
            loudestMusic = std::max(loudestMusic, l.peak);
            EXPECT_GT(l.seconds, 8.0) << "long enough not to tire";
            continue;
        }
        quietestEffect = std::min(quietestEffect, l.peak);
        if (c.name == clip::kSpin) {
            // A second spin jumps ahead to the restart point, so at least a second of sound must
            // remain after it.
            EXPECT_GT(l.seconds, SoundControl::kSpinRestartSeconds + 1.0);
        } else if (c.name == clip::kFirstPrize) {
            EXPECT_LT(l.seconds, 1.0);
        } else {
            EXPECT_LE(l.seconds, 0.4);
        }
    }
    EXPECT_LT(loudestMusic, quietestEffect);
}

}  // namespace
}  // namespace d2g
