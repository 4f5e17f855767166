#include "platform/ini/IniFile.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "platform/core/AtomicFile.h"
#include "platform/core/Encoding.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"

namespace {

// The file as lines, each with its own line end, so that a write changes
// nothing but the line it is about.
struct Line {
  std::string text;
  std::string eol;
};

struct Document {
  std::vector<Line> lines;
  bool exists = false;
  bool win1252 = false;  // read as Windows-1252: written back the same way when it can be
  bool bom = false;
  std::string newline = "\n";
};

struct Range {
  size_t header = 0;  // the section's header line
  size_t end = 0;     // first line after the section
};

// How often a file's text was parsed, for TIniFile::Parses.
std::atomic<uint64_t> parses{0};

Document Parse(std::string_view bytes) {
  ++parses;
  Document doc;
  doc.exists = true;
  doc.bom = HasUtf8Bom(bytes);
  const std::string_view body = doc.bom ? bytes.substr(3) : bytes;
  doc.win1252 = !IsValidUtf8(body);
  const std::string text = doc.win1252 ? Win1252ToUtf8(body) : std::string(body);
  bool newlineFound = false;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    const size_t eolLength = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
    Line line{text.substr(start, i - start), text.substr(i, eolLength)};
    if (!newlineFound) {
      doc.newline = line.eol;
      newlineFound = true;
    }
    doc.lines.push_back(std::move(line));
    i += eolLength - 1;
    start = i + 1;
  }
  if (start < text.size()) doc.lines.push_back({text.substr(start), ""});
  return doc;
}

// How a file looked on disk when it was read. Any write changes its time of
// change (ctime), which no program can set back; the rest catches a file
// replaced by another.
struct Snapshot {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  explicit Snapshot(const struct stat& st)
      : device(st.st_dev),
        inode(st.st_ino),
        size(st.st_size),
        modified(st.st_mtim),
        changed(st.st_ctim) {}
  bool operator==(const Snapshot& other) const {
    auto same = [](const timespec& a, const timespec& b) {
      return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    return device == other.device && inode == other.inode && size == other.size &&
           same(modified, other.modified) && same(changed, other.changed);
  }
};

// The settings are read for every statement while the SQL log is on, and a
// form reads dozens at start-up: each file is parsed once and read again
// only when it changed.
struct CachedDocument {
  Snapshot seen;
  // A file's times come from a clock that ticks every few milliseconds: a
  // second write within the tick of the one before the read would leave the
  // times as they were. A file written that recently is read again until
  // its last write lies further back.
  bool settled = false;
  std::shared_ptr<const Document> doc;
};

// Longer than the file system clock's tick (10 ms at the coarsest).
constexpr int64_t kClockTickNs = 100'000'000;

int64_t Nanoseconds(const timespec& t) { return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

std::mutex cacheMutex;
std::unordered_map<std::string, CachedDocument> cache;

void Forget(const std::string& path) {
  const std::lock_guard<std::mutex> lock(cacheMutex);
  cache.erase(path);
}

// The file's lines; an empty document for a missing file. False when the
// file exists but cannot be read.
bool Load(const std::string& path, std::shared_ptr<const Document>& doc) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  struct stat st {};
  const std::lock_guard<std::mutex> lock(cacheMutex);
  if (::stat(path.c_str(), &st) != 0) {
    cache.erase(path);
    doc = std::make_shared<const Document>();
    return true;
  }
  const Snapshot seen(st);
  const auto found = cache.find(path);
  if (found != cache.end() && found->second.settled && found->second.seen == seen) {
    doc = found->second.doc;
    return true;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    cache.erase(path);
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();  // an empty file inserts nothing and sets failbit: no error
  doc = std::make_shared<const Document>(Parse(buffer.str()));
  // The times from before the read: a write while reading shows as a change.
  const bool settled = Nanoseconds(st.st_mtim) < Nanoseconds(now) - kClockTickNs;
  cache.insert_or_assign(path, CachedDocument{seen, settled, doc});
  return true;
}

// For reading: a missing or unreadable file is simply empty.
std::shared_ptr<const Document> LoadForReading(const std::string& path) {
  std::shared_ptr<const Document> doc;
  if (!Load(path, doc)) return std::make_shared<const Document>();
  return doc;
}

// For writing: a file that exists but cannot be read must not be replaced.
Document LoadForWriting(const std::string& path) {
  std::shared_ptr<const Document> doc;
  if (!Load(path, doc))
    throw Exception("No se puede leer el fichero " + path + ": " + std::strerror(errno));
  return *doc;
}

// Written beside the file and renamed over it, so a failure half way leaves
// the old settings in place.
void Save(const std::string& fileName, const Document& doc) {
  std::string text;
  for (const Line& line : doc.lines) text += line.text + line.eol;
  std::string bytes;
  if (!(doc.win1252 && TryUtf8ToWin1252(text, bytes))) bytes = text;
  if (doc.bom) bytes.insert(0, "\xEF\xBB\xBF");
  // Our own write is seen by the next read, whatever the file's times say.
  Forget(fileName);
  WriteFileAtomically(fileName, bytes);
  Forget(fileName);
}

bool SectionName(const std::string& line, std::string& name) {
  const std::string text = Trim(line);
  if (text.empty() || text[0] != '[') return false;
  const size_t close = text.find(']');
  if (close == std::string::npos) return false;
  name = Trim(std::string_view(text).substr(1, close - 1));
  return true;
}

bool KeyValue(const std::string& line, std::string& key, std::string& value) {
  const std::string text = TrimLeft(line);
  if (text.empty() || text[0] == ';' || text[0] == '[') return false;
  const size_t eq = text.find('=');
  if (eq == std::string::npos) return false;
  key = Trim(std::string_view(text).substr(0, eq));
  value = Trim(std::string_view(text).substr(eq + 1));
  return !key.empty();
}

bool FindSection(const Document& doc, const std::string& section, Range& range) {
  std::string name;
  for (size_t i = 0; i < doc.lines.size(); ++i) {
    if (!SectionName(doc.lines[i].text, name) || !SameText(name, section)) continue;
    range.header = i;
    range.end = i + 1;
    while (range.end < doc.lines.size() && !SectionName(doc.lines[range.end].text, name))
      ++range.end;
    return true;
  }
  return false;
}

// Index of the key's line within the section, or npos.
size_t FindKey(const Document& doc, const Range& range, const std::string& key,
               std::string* value = nullptr) {
  std::string k, v;
  for (size_t i = range.header + 1; i < range.end; ++i) {
    if (KeyValue(doc.lines[i].text, k, v) && SameText(k, key)) {
      if (value) *value = v;
      return i;
    }
  }
  return std::string::npos;
}

std::string Unquoted(const std::string& value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

bool Lookup(const std::string& fileName, const std::string& section, const std::string& key,
            std::string& value) {
  const std::shared_ptr<const Document> held = LoadForReading(fileName);
  const Document& doc = *held;
  Range range;
  if (!FindSection(doc, section, range)) return false;
  std::string raw;
  if (FindKey(doc, range, key, &raw) == std::string::npos) return false;
  value = Unquoted(raw);
  return true;
}

// A line break inside a value would start a new key of its own.
std::string SingleLine(const std::string& value) {
  std::string out = value;
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

// A file keeps one encoding: one value that is not UTF-8 would turn the whole
// file into one that reads as Windows-1252, garbling every other accent.
void CheckUtf8(const std::string& fileName, const char* what, const std::string& text) {
  if (!IsValidUtf8(text))
    throw Exception("No se puede escribir en el fichero " + fileName + ": " + what +
                    " no es texto UTF-8 válido");
}

bool HasControl(const std::string& name) {
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

// A name that the reader would see as something else (a line break starting a
// section or key of its own, an "=" moving the split, a comment, a header,
// blanks the reader trims) is refused rather than written where it can never
// be found again, or found as another entry. A section the reader trims would
// be written as a new header on every write, each one found under the trimmed
// name and none under the name written. Control characters have no business
// in a name: refusing them keeps what the reader trims and what it keeps one
// rule for sections and keys.
void CheckNames(const std::string& fileName, const std::string& section, const std::string& key) {
  CheckUtf8(fileName, "el nombre de la sección", section);
  CheckUtf8(fileName, "el nombre de la clave", key);
  if (section.find(']') != std::string::npos || HasControl(section) || Trim(section) != section)
    throw Exception("Nombre de sección no válido en el fichero " + fileName + ": \"" + section +
                    "\"");
  const bool badKey = key.empty() || key.find('=') != std::string::npos || HasControl(key) ||
                      key.front() == ';' || key.front() == '[' || Trim(key) != key;
  if (badKey)
    throw Exception("Nombre de clave no válido en el fichero " + fileName + ": \"" + key + "\"");
}

}  // namespace

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
  std::string value;
  return Lookup(fileName_, section, key, value) ? value : defaultValue;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key,
                          int defaultValue) const {
  std::string value;
  if (!Lookup(fileName_, section, key, value)) return defaultValue;
  return StrToIntDef(value, defaultValue);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key,
                        bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const std::string& section, const std::string& key,
                           double defaultValue) const {
  std::string value;
  if (!Lookup(fileName_, section, key, value)) return defaultValue;
  return StrToFloatDef(value, defaultValue);
}

TDateTime TIniFile::ReadDate(const std::string& section, const std::string& key,
                             TDateTime defaultValue) const {
  std::string text;
  TDateTime value = 0;
  if (!Lookup(fileName_, section, key, text) || !TryStrToDate(text, value)) return defaultValue;
  return value;
}

TDateTime TIniFile::ReadDateTime(const std::string& section, const std::string& key,
                                 TDateTime defaultValue) const {
  std::string text;
  TDateTime value = 0;
  if (!Lookup(fileName_, section, key, text) || !TryStrToDateTime(text, value)) return defaultValue;
  return value;
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
  CheckNames(fileName_, section, key);
  CheckUtf8(fileName_, "el valor", value);
  Document doc = LoadForWriting(fileName_);
  const std::string text = SingleLine(value);
  Range range;
  if (FindSection(doc, section, range)) {
    const size_t at = FindKey(doc, range, key);
    if (at != std::string::npos) {
      std::string& line = doc.lines[at].text;
      line = line.substr(0, line.find('=') + 1) + text;
    } else {
      // After the section's last key, so blank lines and comments that lead
      // into the next section stay with it.
      size_t insertAt = range.header + 1;
      std::string k, v;
      for (size_t i = range.header + 1; i < range.end; ++i)
        if (KeyValue(doc.lines[i].text, k, v)) insertAt = i + 1;
      if (doc.lines[insertAt - 1].eol.empty()) doc.lines[insertAt - 1].eol = doc.newline;
      doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                       Line{key + "=" + text, doc.newline});
    }
  } else {
    if (!doc.lines.empty() && doc.lines.back().eol.empty()) doc.lines.back().eol = doc.newline;
    doc.lines.push_back({"[" + section + "]", doc.newline});
    doc.lines.push_back({key + "=" + text, doc.newline});
  }
  Save(fileName_, doc);
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteString(section, key, IntToStr(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void TIniFile::WriteFloat(const std::string& section, const std::string& key, double value) {
  WriteString(section, key, FloatToStr(value));
}

void TIniFile::WriteDate(const std::string& section, const std::string& key, TDateTime value) {
  WriteString(section, key, DateToStr(value));
}

void TIniFile::WriteDateTime(const std::string& section, const std::string& key, TDateTime value) {
  WriteString(section, key, DateTimeToStr(value));
}

bool TIniFile::SectionExists(const std::string& section) const {
  Range range;
  return FindSection(*LoadForReading(fileName_), section, range);
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
  std::string value;
  return Lookup(fileName_, section, key, value);
}

std::vector<std::string> TIniFile::ReadSections() const {
  const std::shared_ptr<const Document> held = LoadForReading(fileName_);
  const Document& doc = *held;
  std::vector<std::string> sections;
  std::string name;
  for (const Line& line : doc.lines) {
    if (!SectionName(line.text, name)) continue;
    bool seen = false;
    for (const std::string& s : sections) seen = seen || SameText(s, name);
    if (!seen) sections.push_back(name);
  }
  return sections;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const {
  std::vector<std::string> keys;
  for (const std::string& entry : ReadSectionValues(section))
    keys.push_back(entry.substr(0, entry.find('=')));
  return keys;
}

std::vector<std::string> TIniFile::ReadSectionValues(const std::string& section) const {
  std::vector<std::string> entries;
  const std::shared_ptr<const Document> held = LoadForReading(fileName_);
  const Document& doc = *held;
  Range range;
  if (!FindSection(doc, section, range)) return entries;
  std::vector<std::string> keys;
  std::string k, v;
  for (size_t i = range.header + 1; i < range.end; ++i) {
    if (!KeyValue(doc.lines[i].text, k, v)) continue;
    bool seen = false;  // a repeated key reads as its first line, as lookups do
    for (const std::string& s : keys) seen = seen || SameText(s, k);
    if (seen) continue;
    keys.push_back(k);
    entries.push_back(k + "=" + Unquoted(v));
  }
  return entries;
}

void TIniFile::EraseSection(const std::string& section) {
  Document doc = LoadForWriting(fileName_);
  Range range;
  if (!FindSection(doc, section, range)) return;
  doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(range.header),
                  doc.lines.begin() + static_cast<std::ptrdiff_t>(range.end));
  Save(fileName_, doc);
}

void TIniFile::DeleteKey(const std::string& section, const std::string& key) {
  Document doc = LoadForWriting(fileName_);
  Range range;
  if (!FindSection(doc, section, range)) return;
  const size_t at = FindKey(doc, range, key);
  if (at == std::string::npos) return;
  doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(at));
  Save(fileName_, doc);
}

uint64_t TIniFile::Parses() { return parses.load(); }
