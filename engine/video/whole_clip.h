// Whether the bytes of a clip are a whole MP4 file: a file cut short still opens and plays its
// first frames, so a clip from outside is judged by its boxes before it is kept.
#pragma once

#include <string>

namespace eng {

/// The top-level boxes fill the bytes exactly, the first is "ftyp" and there are "moov" and
/// "mdat". A box that runs to the end without a size is refused: nothing shows it is all there.
/// False with the reason in `why`.
bool IsWholeMp4(const std::string& bytes, std::string& why);

}  // namespace eng
