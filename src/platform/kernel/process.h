// The command-line splitting of CreateProcessW, for the layer and its tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavelo::platform {

// The arguments a command line spells by the documented rules: the program name to the next
// quote (after an opening one) or blank; then blank-separated arguments where 2n backslashes and
// a quote give n backslashes and open or close a quoted part, 2n + 1 give n and a literal quote,
// "" inside quotes is a literal quote, and other backslashes are plain.
std::vector<std::u16string> SplitCommandLine(std::u16string_view line);

}  // namespace tavelo::platform
