#pragma once
// The judgement of `skinpack check` and the reasons `list` gives: a skin file
// judged by the program's own load (container, description, every image
// through the same reader and pixel budget, the caption image).

#include "skin/file/SkinRead.h"

#include <cstddef>
#include <ostream>
#include <string>

namespace orlent {

// Why a container does not open within limit bytes, as one line without the
// file name: its size when that is the reason, otherwise that it is no skin
// file.
std::string SkinContainerProblem(TByteSpan bytes, std::size_t limit);

// Writes one line per problem to out ("<entry>: <what is wrong>", names
// escaped for the terminal). True when the program would load the skin and
// draw its caption; problems that only leave an image empty are reported and
// still give true.
bool CheckSkinFile(TByteSpan bytes, std::ostream& out);

} // namespace orlent
