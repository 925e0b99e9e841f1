// sorvane_pack: writes a pack archive from files.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/file/pack_writer.h"
#include "platform/codepage.h"

namespace {

// Builds a pack archive from files named on the command line or in list files. Arguments become an
// ordered list of sources, each source is read whole into memory as an entry, and BuildPackArchive
// turns the entries into one byte image. Nothing is written until that image is complete, so a bad
// argument or unreadable input leaves the target as it was. Exit status is 2 for a usage error and
// 1 for a failure to read, build or write.
const char kUsage[] =
    "usage: sorvane_pack [-z [-k EXT]...] [-l LIST] OUT [FILE | NAME=FILE]...\n"
    "Writes the pack archive OUT holding the given files, in the order given.\n"
    "  -z       store every entry zlib-compressed (default: raw)\n"
    "  -k EXT   with -z, keep entries whose name ends in EXT (any letter case) raw, for files that\n"
    "           are compressed already, such as .png\n"
    "  -l LIST  read more entries from LIST, one FILE or NAME=FILE a line; blank lines and lines\n"
    "           starting with '#' are skipped; relative files are taken from LIST's directory\n"
    "  -h, --help  show this text\n"
    "An entry is named after its file's bare name unless NAME= gives the name. Names are converted\n"
    "from UTF-8 to the engine's code page (GBK) and looked up ignoring letter case.\n"
    "The same inputs always give the same archive bytes.\n";

struct Source {
  std::string name;  // UTF-8; empty for the file's own name
  std::filesystem::path file;
};

// Splits at the first '=', so "a=b=c" gives name "a" and file "b=c", and "=x.png" leaves the name
// empty, which main treats like a plain FILE. An empty base leaves a relative file relative to the
// working directory.
Source ParseSpec(const std::string& spec, const std::filesystem::path& base) {
  Source s;
  size_t eq = spec.find('=');
  std::string file = spec;
  if (eq != std::string::npos) {
    s.name = spec.substr(0, eq);
    file = spec.substr(eq + 1);
  }
  s.file = std::filesystem::path(file);
  if (s.file.is_relative() && !base.empty()) s.file = base / s.file;
  return s;
}

// Appends to out, so entries gathered earlier keep their place.
bool ReadList(const std::filesystem::path& list, std::vector<Source>* out) {
  std::ifstream in(list);
  if (!in) {
    std::fprintf(stderr, "sorvane_pack: cannot read list %s\n", list.c_str());
    return false;
  }
  std::filesystem::path base = list.parent_path();
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.pop_back();
    // Leading blanks are dropped before the '#' test, so an indented '#' line is a comment too.
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    out->push_back(ParseSpec(line.substr(start), base));
  }
  return true;
}

bool EndsWithIgnoringCase(const std::string& name, const std::string& suffix) {
  // Keeps the iterator arithmetic below from stepping before the start of name.
  if (suffix.size() > name.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                std::tolower(static_cast<unsigned char>(b)); });
}

bool ReadFile(const std::filesystem::path& path, std::vector<uint8_t>* data) {
  std::error_code ec;
  // With ec, a missing path gives false instead of an exception; directories are refused here as
  // well.
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  data->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  bool compress = false;
  std::string out;
  std::vector<Source> sources;
  std::vector<std::string> keepRaw;
  // Order matters: a list is expanded where its -l stands, so "out.pak a.png -l more.txt b.png"
  // yields a.png, the list's entries, then b.png. The first argument that is not an option is OUT,
  // and options may come before or after it.
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "-z") {
      compress = true;
    } else if (a == "-k") {
      if (i + 1 >= argc) {
        std::fputs(kUsage, stderr);
        return 2;
      }
      keepRaw.push_back(argv[++i]);
    } else if (a == "-l") {
      if (i + 1 >= argc) {
        std::fputs(kUsage, stderr);
        return 2;
      }
      if (!ReadList(argv[++i], &sources)) return 1;
    } else if (out.empty()) {
      out = a;
    } else {
      sources.push_back(ParseSpec(a, {}));
    }
  }
  if (out.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  std::vector<PackWriterEntry> entries;
  for (const Source& s : sources) {
    PackWriterEntry e;
    std::string name = s.name.empty() ? s.file.filename().string() : s.name;
    e.name = platform::Utf8ToSystem(name);
    e.compress = compress;
    // Matches the UTF-8 entry name before conversion, so with NAME=FILE it is NAME's ending that
    // counts. Without -z this changes nothing.
    for (const std::string& ext : keepRaw)
      if (EndsWithIgnoringCase(name, ext)) e.compress = false;
    if (!ReadFile(s.file, &e.data)) {
      std::fprintf(stderr, "sorvane_pack: cannot read %s\n", s.file.c_str());
      return 1;
    }
    entries.push_back(std::move(e));
  }
  std::vector<uint8_t> image;
  std::string error;
  if (!BuildPackArchive(entries, &image, &error)) {
    std::fprintf(stderr, "sorvane_pack: %s\n", error.c_str());
    return 1;
  }

  // Write beside the target and rename, so a failed run never leaves a half-written archive.
  std::filesystem::path target(out);
  std::filesystem::path temp = target;
  // Appends to the whole file name, "out.pak" becoming "out.pak.tmp", which keeps both in one
  // directory for the rename.
  temp += ".tmp";
  {
    std::ofstream o(temp, std::ios::binary | std::ios::trunc);
    o.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    // Closing flushes buffered bytes, so the check below also catches errors that appear only
    // then.
    o.close();
    if (!o) {
      std::fprintf(stderr, "sorvane_pack: cannot write %s\n", temp.c_str());
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      return 1;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    std::fprintf(stderr, "sorvane_pack: cannot write %s: %s\n", target.c_str(), ec.message().c_str());
    // Reuses ec, so the rename's message has to be printed first.
    std::filesystem::remove(temp, ec);
    return 1;
  }
  return 0;
}
