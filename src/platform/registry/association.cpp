/*
 * Turns the file types in a registry store into freedesktop files for the current user: a MIME
 * package, a desktop entry, icons and lines in mimeapps.list. InstallAssociations drives it: for
 * each extension key it follows the type to its open command, passes that through
 * SplitCommandLine, ResolveProgram and DesktopExec, and writes the results with WriteFileAtomic.
 * An extension that fails a check on the way is skipped. A last pass over the applications folder
 * removes entries whose extension was not completed in this run, so the set of completed
 * extensions must be filled before it starts.
 */
#include "platform/registry/association.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cairo.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <set>

#include "platform/display/x11/cursor_image.h"
#include "platform/kernel/file_util.h"
#include "platform/kernel/known_folders.h"
#include "platform/kernel/utf.h"
#include "platform/user/resources.h"
#include "platform/win32/kernel.h"

namespace tavelo::platform::registry {
namespace {

// The REG_SZ data of a value (ANSI bytes up to the first NUL) as UTF-8; false when absent.
bool StringValue(const Store& store, const std::string& key_path, std::string* out) {
  auto it = store.keys.find(Fold(key_path));
  if (it == store.keys.end()) return false;
  for (const Value& v : it->second.values) {
    // Only the unnamed default value of the key counts; named values and other types are passed
    // over.
    if (!v.name.empty() || (v.type != REG_SZ && v.type != REG_EXPAND_SZ)) continue;
    std::string bytes(v.data.begin(), v.data.end());
    bytes = bytes.substr(0, bytes.find('\0'));
    // Empty data is a present value, and it is answered here because MultiByteToWideChar reports
    // zero-length input as a failure.
    if (bytes.empty()) {
      out->clear();
      return true;
    }
    // The first call only measures and the second fills. The length is passed explicitly, so no
    // terminating NUL is counted in n.
    int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0) return false;
    std::u16string wide(static_cast<size_t>(n), u'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), reinterpret_cast<LPWSTR>(wide.data()),
                        n);
    *out = Utf16ToUtf8(wide);
    return true;
  }
  return false;
}

bool HasControl(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

// Extensions become file names and MIME type names: only plain characters are taken.
bool PlainExtension(const std::string& ext) {
  if (ext.empty() || ext.size() > 32) return false;
  // Dots, slashes and backslashes are refused, so an extension cannot lead out of a folder, and
  // the path of a subkey such as ".foo\shell" is not mistaken for an extension.
  for (char c : ext)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
          c == '+'))
      return false;
  return true;
}

std::string XmlEscape(const std::string& s) {
  std::string out;
  // Each character is looked at once, so the ampersand of an entity written here is not escaped
  // again.
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

// A string value of a desktop entry: backslashes doubled (control characters were refused).
std::string EntryString(const std::string& s) {
  // The Exec value comes here after DesktopExec has quoted it, so a '$' that left there as \$ is
  // written as \\$. A reader of the entry undoes this string escape first and the quoting second;
  // both layers are needed.
  std::string out;
  for (char c : s) {
    if (c == '\\')
      out += "\\\\";
    else
      out.push_back(c);
  }
  return out;
}

enum class Read { kWhole, kMissing, kUnreadable };

// A file whole, or whether it is missing or there but closed to us (no permission, a read
// error, not a file).
Read ReadWhole(const std::string& path, std::string* text) {
  text->clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // Only ENOENT counts as missing. InstallAssociations starts a new list for a missing file but
  // leaves an unreadable one alone, so the two must not be mixed up.
  if (fd < 0) return errno == ENOENT ? Read::kMissing : Read::kUnreadable;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text->append(buf, static_cast<size_t>(n));
  }
  close(fd);
  // n still holds the last result of read: 0 at the end of the file, negative after an error. A
  // folder opens for reading but fails in read, so it ends as kUnreadable.
  return n == 0 ? Read::kWhole : Read::kUnreadable;
}

// Writes by atomic replacement, and only when the content differs. A link is written through
// (the file it leads to is replaced and the link stays), and a replaced file keeps its mode.
bool WriteFileAtomic(const std::string& path, const std::string& text) {
  std::string target, old;
  struct stat old_stat;
  bool exists = false;
  if (!ReplacementTarget(path, &target, &old_stat, &exists)) return false;
  if (exists && !S_ISREG(old_stat.st_mode)) return false;
  if (exists && ReadWhole(target, &old) == Read::kWhole && old == text) return true;
  // The temporary file lies beside the target because rename cannot cross file systems; the
  // process id keeps two running programs from sharing one.
  std::string tmp = target + ".new." + std::to_string(getpid());
  // O_NOFOLLOW makes the open fail if a link already stands under the temporary name, instead of
  // writing to where it leads.
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return false;
  // A short write counts as failure. The fsync comes before the rename so that the target name
  // does not point to content that has not reached the disk yet.
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
            (!exists || TakeIdentity(fd, old_stat)) && fsync(fd) == 0;
  close(fd);
  if (ok) ok = rename(tmp.c_str(), target.c_str()) == 0;
  if (!ok) unlink(tmp.c_str());
  return ok;
}

// mimeapps.list with `mime=desktop;` in [Default Applications] and [Added Associations]; every
// other line is kept as it was.
std::string MergeMimeApps(const std::string& text, const std::string& mime, const std::string& desktop) {
  std::vector<std::string> lines;
  size_t pos = 0;
  // A last line without a newline is taken too. The output ends every line with one, so merging
  // the same entry again gives the same text and WriteFileAtomic then has nothing to write.
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  for (const char* section : {"[Default Applications]", "[Added Associations]"}) {
    std::string entry = mime + "=" + desktop + ";";
    size_t header = lines.size();
    // There is no break, so with a repeated section the last one is used.
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == section) header = i;
    // A missing section is added at the end, set off by an empty line. An empty text thus becomes
    // the first header, the entry, an empty line, the second header and the entry again.
    if (header == lines.size()) {
      if (!lines.empty() && !lines.back().empty()) lines.push_back("");
      lines.push_back(section);
      lines.push_back(entry);
      continue;
    }
    size_t i = header + 1;
    bool done = false;
    for (; i < lines.size() && (lines[i].empty() || lines[i][0] != '['); ++i) {
      // The '=' is part of the comparison, so "application/x-foo" does not match a line for
      // "application/x-foobar". The search stops at the next line starting with '[', which leaves
      // other sections untouched.
      if (lines[i].compare(0, mime.size() + 1, mime + "=") == 0) {
        lines[i] = entry;
        done = true;
      }
    }
    if (!done) lines.insert(lines.begin() + static_cast<long>(header + 1), entry);
  }
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

bool IsProgram(const std::string& path) {
  struct stat st;
  // The regular-file check is needed because folders usually carry the execute bit as well and
  // would pass access. Relative paths are refused, so the answer does not depend on the working
  // directory.
  return !path.empty() && path[0] == '/' && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

// mimeapps.list without the lines of one association.
std::string RemoveMimeApps(const std::string& text, const std::string& entry) {
  std::string out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    // The whole line must match, so a line the user has pointed at another program stays. The
    // caller has to build the entry exactly as MergeMimeApps writes it.
    if (line != entry) out += line + "\n";
  }
  return out;
}

// The path with its links resolved; the path itself when that cannot be done.
std::string Canonical(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

bool IsRunningProgram(const std::string& path) {
  WCHAR exe[4096] = {};
  const DWORD n = GetModuleFileNameW(nullptr, exe, 4096);
  // A result that fills the buffer may be cut short, so it is treated as unknown and not compared.
  if (n == 0 || n >= 4096) return false;
  const std::string self = Utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(exe), n));
  // Links are resolved on both sides, so a registered link to the running program counts as that
  // program.
  return !path.empty() && Canonical(path) == Canonical(self);
}

cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length) {
  // Cairo hands over the PNG in pieces, in order; closure is the string that collects them.
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

uint32_t IcoLe32(const std::vector<uint8_t>& f, size_t at) {
  // Reads four bytes, lowest first, without a bounds check: the caller must make sure that at + 4
  // lies within the data. The cast keeps a top byte of 0x80 or more from being shifted into the
  // sign bit of an int.
  return f[at] | f[at + 1] << 8 | f[at + 2] << 16 | static_cast<uint32_t>(f[at + 3]) << 24;
}

// The pictures of a DefaultIcon value as PNG files by their size ("16x16"). Only the running
// program's own icons are read: the layer never loads another program's resources.
std::map<std::string, std::string> IconPngs(const std::string& icon_value) {
  std::map<std::string, std::string> pngs;
  std::string file;
  int index = 0;
  std::vector<uint8_t> ico;
  // Each early return gives an empty map. InstallAssociations then writes the association without
  // an icon and removes icon files left from before.
  if (!ParseIconLocation(icon_value, &file, &index) || !IsRunningProgram(file) || !user::ProgramIconFile(index, &ico))
    return pngs;
  if (ico.size() < 6 || (ico[4] | ico[5] << 8) == 0) return pngs;
  const size_t count = ico[4] | ico[5] << 8;
  // The whole table of 16-byte entries must fit behind the 6-byte header: two pictures need 38
  // bytes. The reads through IcoLe32 below depend on this.
  if (6 + count * 16 > ico.size()) return pngs;
  for (size_t i = 0; i < count; ++i) {
    const size_t entry = 6 + i * 16;
    const uint32_t bytes = IcoLe32(ico, entry + 8), offset = IcoLe32(ico, entry + 12);
    // Compared by subtraction because offset + bytes could wrap around in 32 bits and pass a
    // simple sum check.
    if (offset > ico.size() || bytes > ico.size() - offset) continue;
    const std::vector<uint8_t> image(ico.begin() + offset, ico.begin() + offset + bytes);
    int w = 0, h = 0;
    std::vector<uint32_t> argb;
    // A picture that cannot be decoded or is not square is skipped; the others are still used. Of
    // two with the same size, the first is kept.
    if (!display::x11::CursorPixels(image, &w, &h, &argb) || w != h) continue;
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    if (pngs.count(size)) continue;
    // The surface does not copy the pixels but draws on argb's memory, so argb must stay alive and
    // unchanged until the surface is destroyed.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(argb.data()),
                                                                   CAIRO_FORMAT_ARGB32, w, h, w * 4);
    std::string png;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
        cairo_surface_write_to_png_stream(surface, AppendPng, &png) == CAIRO_STATUS_SUCCESS)
      pngs[size] = png;
    cairo_surface_destroy(surface);
  }
  return pngs;
}

// Takes away our icon files of an extension, but for the sizes in `keep`.
void RemoveIcons(const std::string& data, const std::string& ext, const std::map<std::string, std::string>& keep) {
  const std::string theme = data + "/icons/hicolor";
  DIR* dir = opendir(theme.c_str());
  if (!dir) return;
  std::vector<std::string> sizes;
  while (dirent* e = readdir(dir)) {
    const std::string n = e->d_name;
    // Folder names of the theme and the keys of keep have the same form, such as "16x16", so they
    // can be compared directly.
    if (n != "." && n != ".." && !keep.count(n)) sizes.push_back(n);
  }
  closedir(dir);
  // The result of unlink is ignored: a size folder without an icon of this extension is no error.
  for (const std::string& size : sizes) unlink((theme + "/" + size + "/apps/tavelo-" + ext + ".png").c_str());
}

}  // namespace

bool ParseIconLocation(const std::string& value, std::string* file, int* index) {
  // The last comma separates the index, so a path may contain commas: "/opt/a,b", -3 in quotes
  // gives the file /opt/a,b and the index -3.
  const size_t comma = value.rfind(',');
  if (comma == std::string::npos) return false;
  std::string path = value.substr(0, comma), number = value.substr(comma + 1);
  while (!number.empty() && number.front() == ' ') number.erase(0, 1);
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
  // At most seven characters, with a minus only in front, so atoi cannot overflow. On failure
  // neither output has been touched.
  if (number.empty() || number.size() > 7 || number.find_first_not_of("-0123456789") != std::string::npos ||
      number.find('-', 1) != std::string::npos || number == "-")
    return false;
  *file = path;
  *index = std::atoi(number.c_str());
  return true;
}

std::vector<std::string> ResolveProgram(const std::vector<std::string>& argv) {
  if (argv.empty()) return {};
  // An unquoted program path with blanks was split apart. Windows tries the shortest prefix
  // first, which runs a program planted at "/opt/my" for "/opt/my apps/x"; the longest prefix
  // that names a program is the one the command meant.
  for (size_t k = argv.size(); k-- > 0;) {
    // Joins pieces 0 to k with blanks, k counting down. For {"/opt/my", "apps/x", "%1"} the join
    // of all three is no program; with k = 1 "/opt/my apps/x" is one, and the result is {"/opt/my
    // apps/x", "%1"}. If no prefix names a program the result is empty, which makes DesktopExec
    // answer empty and the extension is skipped.
    std::string joined = argv[0];
    for (size_t i = 1; i <= k; ++i) joined += " " + argv[i];
    if (IsProgram(joined)) {
      std::vector<std::string> out{joined};
      out.insert(out.end(), argv.begin() + static_cast<long>(k) + 1, argv.end());
      return out;
    }
  }
  return {};
}

std::string DataHome() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, as the base directory specification asks. With no home
  // folder either, the result is empty and InstallAssociations writes nothing.
  if (data && data[0] == '/') return data;
  std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/.local/share";
}

std::vector<std::string> SplitCommandLine(const std::string& command) {
  std::vector<std::string> args;
  size_t i = 0, n = command.size();
  while (i < n) {
    while (i < n && (command[i] == ' ' || command[i] == '\t')) ++i;
    if (i >= n) break;
    std::string arg;
    bool quoted = false;
    while (i < n && (quoted || (command[i] != ' ' && command[i] != '\t'))) {
      if (command[i] == '\\') {
        size_t slashes = 0;
        while (i < n && command[i] == '\\') ++slashes, ++i;
        // Backslashes are special only in front of a quote: each pair gives one, and an odd one
        // left over makes the quote literal. Three and a quote give one backslash and a literal
        // quote; two and a quote give one backslash, and the quote stays for the next round to
        // open or close quoting.
        if (i < n && command[i] == '"') {
          arg.append(slashes / 2, '\\');
          if (slashes % 2) {
            arg.push_back('"');
            ++i;
          }
        } else {
          arg.append(slashes, '\\');
        }
        continue;
      }
      if (command[i] == '"') {
        // Inside quotes a doubled quote stands for one literal quote, and the quoted part goes on.
        if (quoted && i + 1 < n && command[i + 1] == '"') {
          arg.push_back('"');
          i += 2;
          continue;
        }
        quoted = !quoted;
        ++i;
        continue;
      }
      arg.push_back(command[i++]);
    }
    // Pushed even when empty, so an empty pair of quotes still counts as an argument.
    args.push_back(arg);
  }
  return args;
}

std::string DesktopExec(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return {};
  std::string exec;
  bool has_file = false;
  for (size_t i = 0; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    // A desktop entry is read line by line, so a newline in an argument could start a key of its
    // own; the whole command is refused.
    if (HasControl(a)) return {};
    if (!exec.empty()) exec.push_back(' ');
    // Only an argument that is the placeholder and nothing else is replaced. SplitCommandLine has
    // already removed the quotes around a quoted "%1", so that form matches too, and %f stays
    // outside quotes as a field code must.
    if (i > 0 && (a == "%L" || a == "%l" || a == "%1")) {
      exec += "%f";
      has_file = true;
      continue;
    }
    // Quoted by the desktop entry rules: inside double quotes '"', '`', '$' and '\' take a
    // backslash; a '%' is doubled so that no field code comes out of a path.
    std::string q = "\"";
    for (char c : a) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') q.push_back('\\');
      if (c == '%') q.push_back('%');
      q.push_back(c);
    }
    q.push_back('"');
    exec += q;
  }
  // A command without a placeholder still gets the file as its last argument: {"/opt/my app"}
  // becomes "/opt/my app" %f, with the quotes around the path.
  if (!has_file) exec += " %f";
  return exec;
}

InstallReport InstallAssociations(const Store& store) {
  InstallReport report;
  std::string data = DataHome(), config = ConfigFolder();
  if (data.empty() || config.empty()) return report;
  std::set<std::string> complete;
  std::string base_folded = Fold(kClassesBase) + "\\.";
  for (const auto& [folded, key] : store.keys) {
    // The prefix ends in a backslash and a dot, so only keys of extensions pass and ext starts
    // after the dot.
    if (folded.compare(0, base_folded.size(), base_folded) != 0) continue;
    // The length of the folded prefix is used to cut the original path, which relies on Fold
    // keeping lengths unchanged.
    std::string ext = key.path.substr(base_folded.size());
    if (!PlainExtension(ext)) continue;
    std::string type, command, description;
    // The type becomes part of a key path below; a backslash in it would lead to some deeper key.
    if (!StringValue(store, key.path, &type) || type.empty() || type.find('\\') != std::string::npos) continue;
    std::string type_key = std::string(kClassesBase) + "\\" + type;
    if (!StringValue(store, type_key + "\\shell\\open\\command", &command)) continue;
    // The result is not checked: without a description the string stays empty and the type's own
    // name is shown instead.
    StringValue(store, type_key, &description);
    if (HasControl(description) || HasControl(type)) continue;
    std::string exec = DesktopExec(ResolveProgram(SplitCommandLine(command)));
    if (exec.empty()) continue;
    std::string lower = Fold(ext);
    std::string mime = "application/x-" + lower;
    std::string desktop = "tavelo-" + lower + ".desktop";
    std::string name = description.empty() ? type : description;

    std::string icon_value;
    StringValue(store, type_key + "\\DefaultIcon", &icon_value);
    const std::map<std::string, std::string> icons = IconPngs(icon_value);
    const std::string icon_name = "tavelo-" + lower;

    // Every file and folder that cannot be written is a failure the caller hears of.
    bool all_written = true;
    auto failed = [&](const std::string& what) {
      all_written = false;
      // Only the first path is kept in the report, while every failure is passed to
      // NoteRegistryWriteFailure.
      if (report.unwritten.empty()) report.unwritten = what;
      NoteRegistryWriteFailure(what);
    };
    auto folders = [&](const std::string& path, unsigned mode) {
      if (MakeFolders(path, mode)) return true;
      failed(path);
      return false;
    };
    auto write = [&](const std::string& path, const std::string& text) {
      if (!WriteFileAtomic(path, text)) failed(path);
    };
    std::string mime_dir = data + "/mime/packages", app_dir = data + "/applications";
    if (!folders(mime_dir, 0755) || !folders(app_dir, 0755) || !folders(config, 0700)) continue;
    for (const auto& [size, png] : icons) {
      const std::string icon_dir = data + "/icons/hicolor/" + size + "/apps";
      // A missing icon folder is noted as a failure, but the rest of the association is still
      // written.
      if (folders(icon_dir, 0755)) write(icon_dir + "/" + icon_name + ".png", png);
    }
    // Runs after the new icons are written and spares their sizes, so only sizes the program no
    // longer offers disappear.
    RemoveIcons(data, lower, icons);
    const std::string icon_xml = icons.empty() ? std::string() : "    <icon name=\"" + icon_name + "\"/>\n";
    const std::string icon_line = icons.empty() ? std::string() : "Icon=" + icon_name + "\n";
    write(mime_dir + "/tavelo-" + lower + ".xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
          "  <mime-type type=\"" +
              mime +
              "\">\n"
              "    <comment>" +
              XmlEscape(name) +
              "</comment>\n" + icon_xml +
              "    <glob pattern=\"*." +
              lower +
              "\"/>\n"
              "  </mime-type>\n"
              "</mime-info>\n");
    write(app_dir + "/" + desktop,
          "[Desktop Entry]\n"
          "Type=Application\n"
          "Name=" +
              EntryString(name) +
              "\n"
              "Exec=" +
              EntryString(exec) + "\n" + icon_line +
              "MimeType=" +
              mime +
              ";\n"
              "NoDisplay=true\n"
              "Terminal=false\n");
    // The user's default applications live in mimeapps.list beside ours: one that is there but
    // cannot be read is left alone rather than replaced by our lines only.
    std::string list_path = config + "/mimeapps.list", list;
    if (ReadWhole(list_path, &list) == Read::kUnreadable)
      report.defaults_left_alone = true;
    else
      write(list_path, MergeMimeApps(list, mime, desktop));
    // Entered even if a write failed, so the clean-up below does not remove the files of an
    // association that is still registered. The report lists it as installed only when everything
    // was written.
    complete.insert(lower);
    if (all_written) report.installed.push_back(lower);
  }
  // Associations of ours that are no longer complete (a key deleted) are taken away again.
  std::string app_dir = data + "/applications";
  DIR* dir = opendir(app_dir.c_str());
  if (!dir) return report;
  std::vector<std::string> gone;
  while (dirent* e = readdir(dir)) {
    std::string n = e->d_name;
    const std::string prefix = "tavelo-", suffix = ".desktop";
    // The length check leaves at least one character for the extension: "tavelo-foo.desktop" has
    // 18 characters, 7 and 8 belong to prefix and suffix, and "foo" remains.
    if (n.size() <= prefix.size() + suffix.size() || n.compare(0, prefix.size(), prefix) != 0 ||
        n.compare(n.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    std::string ext = n.substr(prefix.size(), n.size() - prefix.size() - suffix.size());
    // The name comes from the disk and is built into paths to delete, so it has to pass the same
    // check as a registry extension.
    if (PlainExtension(ext) && !complete.count(ext)) gone.push_back(ext);
  }
  closedir(dir);
  // Deleting waits until the folder has been read to the end, so the listing is not changed while
  // it is being walked.
  for (const std::string& ext : gone) {
    unlink((app_dir + "/tavelo-" + ext + ".desktop").c_str());
    RemoveIcons(data, ext, {});
    unlink((data + "/mime/packages/tavelo-" + ext + ".xml").c_str());
    std::string list_path = config + "/mimeapps.list", list;
    Read read = ReadWhole(list_path, &list);
    // A missing list needs no change, and an unreadable one is only reported.
    if (read == Read::kWhole)
      WriteFileAtomic(list_path, RemoveMimeApps(list, "application/x-" + ext + "=tavelo-" + ext + ".desktop;"));
    else if (read == Read::kUnreadable)
      report.defaults_left_alone = true;
  }
  return report;
}

}  // namespace tavelo::platform::registry
