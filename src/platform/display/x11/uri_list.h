// text/uri-list, the list a file drop carries: turned into local paths, and made from them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavelo::platform::display::x11 {

// The local paths of a uri-list: lines end in CR LF (a bare LF is accepted too), lines starting
// with '#' are comments, each URI is file:// with an empty host, "localhost" or this machine's
// host name, and its path is percent-decoded. URIs of other schemes or hosts, relative or
// malformed ones, and paths that decode to a NUL byte are left out, so a drop never hands on a
// path it could not open as given. host_name may be empty.
std::vector<std::string> PathsFromUriList(std::string_view list, std::string_view host_name);

// The uri-list of absolute local paths, each as file:///..., with everything outside the
// unreserved characters and '/' percent-encoded.
std::string UriListFromPaths(const std::vector<std::string>& paths);

}  // namespace tavelo::platform::display::x11
