#pragma once
// Whether a file the program writes on outside input's request (a script's save, a replay named
// after its script) may be written. Reads are not held to this: they follow links.
#include <string_view>

namespace platform {

// RefusedPath: the path leaves the application directory by name, or through a link (the nearest
// existing directory above the file, links resolved, lies outside the directory's own resolved path),
// or the file itself is a link. OtherKind: something exists there that is no regular file beginning
// with `kindMagic`, the opening bytes of the kind of file about to be written (an empty magic takes
// any regular file).
enum class WriteTarget { Allowed, RefusedPath, OtherKind };
WriteTarget CheckWriteTarget(std::string_view internalPath, std::string_view kindMagic);

}  // namespace platform
