#pragma once
// Whether a file the program writes on outside input's request (a script's save, a replay named
// after its script) may be written. Reads are not held to this: they follow links.
#include <string_view>
#include <vector>

namespace platform {

// RefusedPath: the path leaves the application directory by name, or through a link, or the file
// itself is a link. Through a link means that the nearest existing directory above the file, links
// resolved, lies outside the application directory's own resolved path. One link is the user's to
// make: a path whose first component is one of `linkableFolders` (top folders of the application
// directory, "replay" ..., compared ignoring ASCII case) may go through that folder being a link to a
// directory, and may then also land inside where the link leads; below it the same rule holds.
// OtherKind: something exists there that is no regular file beginning with `kindMagic`, the opening
// bytes of the kind of file about to be written (an empty magic takes any regular file).
enum class WriteTarget { Allowed, RefusedPath, OtherKind };
WriteTarget CheckWriteTarget(std::string_view internalPath, std::string_view kindMagic,
                             const std::vector<std::string_view>& linkableFolders = {});

}  // namespace platform
