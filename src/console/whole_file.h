// A file written whole or not at all.
#pragma once

#include <string_view>

namespace vorn {

// Writes content to the file name: first to a new temporary file beside it,
// which is then renamed into place, so the file is either replaced whole or
// left as it was. The new file gets the mode a created file would get (0666
// less the umask). Gives 0, or the error that stopped it (the temporary
// file is then removed).
int write_whole_file(std::string_view name, std::string_view content);

}  // namespace vorn
