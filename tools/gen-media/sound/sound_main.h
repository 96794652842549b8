// gen-media's sound mode: makes the file of every row of the sound table.
//
//   gen-media --sounds SoundInfo.txt --out DIR [--stamp FILE] [--jobs N] [--only a,b]
//
// Each row's asset name chooses its recipe (effects.h, music.h) and its seed, so a row's file is
// the same on every run and stays the same when the table's ids move. Music (kind 1) is a seamless
// loop, stereo; effects (kind 2) are mono. Each is brought to its loudness target by ffmpeg's
// EBU R128 meter (effects kEffectLufs, music kMusicLufs, true peak at most kCeilingDbtp) and
// written as DIR/<asset>.ogg. A row whose asset name has no recipe fails the run. Prints one line
// a file: id, remark, asset, length, loudness, true peak and size. With --stamp the run is skipped
// while the table and the generator are unchanged and every file is there.
#pragma once

namespace genmedia::sound {

constexpr double kEffectLufs = -18.0;
constexpr double kMusicLufs = -22.0;
constexpr double kCeilingDbtp = -1.0;

/// True when the arguments ask for the sound mode.
bool WantsSounds(int argc, char** argv);
int SoundsMain(int argc, char** argv);

}  // namespace genmedia::sound
