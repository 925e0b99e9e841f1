// The seventeen system sounds. Frequent ones (shots, graze, score, explosions, bomb spheres) are
// short and quiet, because a re-trigger restarts the buffer and many overlap.
#include <cmath>
#include <functional>

#include "asset_sink.h"
#include "synth.h"

namespace assetgen {

// One loop plays out the whole table: each recipe gets its own Synth and a silent buffer, its
// lambda mixes layers into that buffer, then finish() levels it and add_wav() hands it over. Since
// finish() scales the mix to peak_db, the amplitudes inside a recipe set the balance between its
// layers, not the loudness of the file.
void make_system_sounds(AssetSink& out) {
  const int kRate = 44100;
  // `seconds` fixes the buffer length before `make` runs; the Synth methods stop at the buffer's
  // end, so a layer that runs longer is cut there rather than lengthening the sound.
  struct Recipe {
    const char* name;
    double seconds, peak_db;
    std::function<void(Synth&, Signal&)> make;
  };
  const Recipe recipes[] = {
      {"sePlayerShot01.wav", 0.05, -15,
       [](Synth& y, Signal& s) {
         y.add_noise(s, 0, 0.05, 9000, 2500, 1.0, 0.001, 90);
         y.add_sweep(s, 0, 0.05, 1900, 1100, 0.5, 70);
       }},
      {"sePlayerSpellCard.wav", 1.0, -4,
       [](Synth& y, Signal& s) {
         // Four glides of two octaves that stay in the ratio 1:2:3:4 all the way: 247.5 to 990 Hz,
         // 495 to 1980, 742.5 to 2970 and 990 to 3960, with amplitudes falling as 1/(k + 1).
         for (int k = 0; k < 4; ++k) y.add_sweep(s, 0.0, 1.0, 330 * (k + 1) * 0.75, 1320 * (k + 1) * 0.75, 0.25 / (k + 1), 2.5);
         // The last bell starts at 0.72 s and would end at 1.02 s, so its final 0.02 s falls
         // outside the buffer and is dropped.
         for (int k = 0; k < 10; ++k) y.add_bell(s, 0.08 * k, 0.3, 1800 + 140 * k, 3.5, 2.0, 0.12, 12);
         y.add_noise(s, 0, 1.0, 12000, 5000, 0.25, 0.3, 3);
       }},
      {"sePlayerCollision.wav", 0.55, -3.5,
       [](Synth& y, Signal& s) {
         y.add_sweep(s, 0, 0.55, 1400, 110, 0.7, 4, 0.8);
         y.add_noise(s, 0, 0.5, 5000, 300, 0.9, 0.002, 7);
       }},
      {"seBomb_SeranA.wav", 0.22, -12,
       [](Synth& y, Signal& s) {
         y.add_noise(s, 0, 0.22, 3000, 400, 1.0, 0.004, 14);
         y.add_sweep(s, 0, 0.05, 2400, 900, 0.3, 60);
       }},
      {"seBomb_SeranB.wav", 1.3, -4,
       [](Synth& y, Signal& s) {
         const double chord[] = {392, 494, 587, 784};
         for (double f : chord) y.add_bell(s, 0, 1.3, f, 2.0, 3.0, 0.3, 3.0);
         y.add_noise(s, 0, 1.3, 6000, 200, 0.7, 0.01, 3.5);
         y.add_sweep(s, 0, 0.6, 120, 50, 0.6, 6);
       }},
      {"seBomb_TovelaA.wav", 1.0, -9,  // a held tone: as loud as the others at a lower peak
       [](Synth& y, Signal& s) {
         y.add_sweep(s, 0, 1.0, 180, 900, 0.6, 1.5, 1.0);
         y.add_noise(s, 0, 1.0, 4000, 600, 0.5, 0.4, 1.5);
       }},
      {"seBomb_TovelaA_Star.wav", 0.18, -9,
       [](Synth& y, Signal& s) {
         y.add_bell(s, 0, 0.18, 2637, 1.5, 1.5, 0.5, 22);
         y.add_bell(s, 0.03, 0.15, 3520, 1.5, 1.2, 0.4, 26);
         y.add_noise(s, 0, 0.1, 14000, 7000, 0.3, 0.001, 40);
       }},
      {"seBomb_TovelaB.wav", 2.0, -4,
       [](Synth& y, Signal& s) {
         for (double f : {55.0, 82.5, 110.5}) y.add_sweep(s, 0, 2.0, f, f * 0.97, 0.35, 1.4, 1.0);
         y.add_noise(s, 0, 2.0, 1800, 60, 1.0, 0.08, 1.6);
       }},
      {"seEnemyExplode01.wav", 0.3, -11,
       [](Synth& y, Signal& s) {
         y.add_noise(s, 0, 0.3, 2500, 80, 1.0, 0.002, 13);
         y.add_sweep(s, 0, 0.2, 170, 55, 0.7, 18);
       }},
      {"seExplode01.wav", 0.36, -12,
       [](Synth& y, Signal& s) {
         y.add_noise(s, 0, 0.36, 1500, 40, 1.0, 0.001, 9);
         y.add_sweep(s, 0, 0.3, 110, 40, 0.8, 10);
       }},
      {"seGraze.wav", 0.035, -16,
       [](Synth& y, Signal& s) { y.add_noise(s, 0, 0.035, 16000, 4500, 1.0, 0.0005, 80); }},
      {"se1UP.wav", 0.8, -5,
       [](Synth& y, Signal& s) {
         const double notes[] = {523.25, 659.25, 783.99, 1046.5, 1318.5};
         // Equal start and end frequencies make the sweep a steady tone. Each note lasts until the
         // end of the buffer, so they pile up into a chord: the fifth starts at 0.36 s and rings
         // for 0.44 s.
         for (int i = 0; i < 5; ++i) y.add_sweep(s, 0.09 * i, 0.8 - 0.09 * i, notes[i], notes[i], 0.35, 5, 0.6);
       }},
      {"seScore.wav", 0.05, -15,
       [](Synth& y, Signal& s) { y.add_sweep(s, 0, 0.05, 1500, 1700, 0.8, 50); }},
      {"seUseSpellCard.wav", 1.3, -5,
       [](Synth& y, Signal& s) {
         // The chord goes into a buffer of its own because the envelope below must shape it alone,
         // without touching the noise added to `s`.
         Signal swell = y.silence(1.3);
         // Decay 0 keeps the tones level after their short attack, leaving the rise and fall to
         // the loop below. Each one climbs an octave, for example 110 to 220 Hz.
         for (double f : {220.0, 277.2, 329.6, 440.0}) y.add_sweep(swell, 0, 1.3, f * 0.5, f, 0.3, 0, 0.4);
         for (size_t i = 0; i < swell.size(); ++i) {
           // The divisor has to match kRate, or the peak of the swell would move away from the one
           // second mark.
           double t = static_cast<double>(i) / 44100.0;
           // Both branches give 1 at t = 1, so the level has no jump there. It is about 0.35 at
           // 0.5 s and has dropped to about 0.03 at 1.3 s.
           double env = t < 1.0 ? std::pow(t, 1.5) : std::exp(-(t - 1.0) * 12);
           s[i] += static_cast<float>(swell[i] * env);
         }
         y.add_noise(s, 0.9, 0.4, 9000, 3000, 0.3, 0.01, 8);
       }},
      {"seGetSpellCardBonus.wav", 1.3, -4,
       [](Synth& y, Signal& s) {
         const double notes[] = {783.99, 987.77, 1174.7, 1568.0};
         for (int i = 0; i < 4; ++i) y.add_bell(s, 0.1 * i, 1.3 - 0.1 * i, notes[i], 2.0, 2.0, 0.3, 3.5);
         y.add_bell(s, 0.45, 0.85, 2349.3, 3.0, 1.0, 0.2, 4);
       }},
      {"seAurelith1.wav", 0.8, -6,
       [](Synth& y, Signal& s) {
         for (int k = 0; k < 8; ++k) y.add_bell(s, 0.05 * k, 0.8 - 0.05 * k, 1200 + 310 * k, 2.76, 1.5, 0.18, 5);
         y.add_noise(s, 0, 0.8, 15000, 6000, 0.2, 0.2, 4);
       }},
      {"seAurelith2.wav", 0.65, -4,
       [](Synth& y, Signal& s) {
         y.add_noise(s, 0, 0.65, 9000, 800, 1.0, 0.001, 7);
         for (int k = 0; k < 6; ++k) y.add_bell(s, 0.02 * k, 0.6 - 0.02 * k, 900 + 530 * k, 3.7, 3.0, 0.2, 9);
       }},
  };
  // Seeds follow the position in the table, so a rerun repeats the same seeds, while inserting or
  // moving a recipe changes the seed of those after it.
  uint32_t seed = 1;
  for (const Recipe& r : recipes) {
    Synth y(kRate, seed++);
    Signal s = y.silence(r.seconds);
    r.make(y, s);
    y.finish(s, r.peak_db);
    out.add_wav(r.name, s, kRate);
  }
}

}  // namespace assetgen
