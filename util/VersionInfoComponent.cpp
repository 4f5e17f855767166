/*
 * Reads version information either from the version resource of a PE image or, for an empty file
 * name, from a block built from the build's constants. It parses that block into a tree of Node
 * entries and serves the fixed fields and string values from the tree. ReadVersionInfoFromFile
 * takes the block, ParseNode turns it into root_, the fixed part is copied into fixed_, and
 * InitializeTranslationTable lists the translations. QueryStringValue builds a path under
 * StringFileInfo from the chosen translation, and FindNode walks the tree by key. hasVersionInfo_
 * gates every lookup, so a cleared component answers empty even while an older tree is still held.
 */
#include "util/VersionInfoComponent.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/ui/DialogService.h"
#include "util/AppVersionConstants.h"

// One entry of a version block: a key, its value (binary, or UTF-16LE text)
// and the entries nested in it.
struct TAppVersionInfo::Node {
  std::string key;    // UTF-8
  uint16_t type = 0;  // 0 binary, 1 text
  std::string value;
  std::vector<Node> children;
};

namespace {

constexpr uint32_t kFixedSignature = 0xFEEF04BD;
// Thirteen 32-bit fields: the same count as TFixedFileInfo and as the values BuiltInBlock writes.
constexpr size_t kFixedSize = 13 * 4;
constexpr uint16_t kRtVersion = 16;
// A version block is a few kilobytes; anything far larger is no version block.
constexpr uint32_t kMaxBlock = 1u << 20;

// Little-endian, so the byte at "at" is the low one; there is no bounds check here, and the caller
// must keep at+1 inside bytes.
uint16_t U16(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) |
                               static_cast<unsigned char>(bytes[at + 1]) << 8);
}

uint32_t U32(const std::string& bytes, size_t at) {
  return static_cast<uint32_t>(U16(bytes, at)) | static_cast<uint32_t>(U16(bytes, at + 2)) << 16;
}

void PutU16(std::string& bytes, uint16_t value) {
  bytes += static_cast<char>(value & 0xFF);
  bytes += static_cast<char>(value >> 8);
}

void PutU32(std::string& bytes, uint32_t value) {
  PutU16(bytes, static_cast<uint16_t>(value & 0xFFFF));
  PutU16(bytes, static_cast<uint16_t>(value >> 16));
}

// Rounds up to a multiple of 4: 5 and 8 both give 8.
size_t Align4(size_t at) { return (at + 3) & ~static_cast<size_t>(3); }

// UTF-16LE up to the first NUL (or the end) as UTF-8; a lone surrogate
// becomes U+FFFD.
std::string Utf16ToUtf8(const std::string& bytes, size_t from = 0, size_t to = std::string::npos) {
  to = std::min(to, bytes.size());
  std::string out;
  // at + 1 < to keeps both bytes of a unit inside the range, so an odd trailing byte is dropped.
  for (size_t at = from; at + 1 < to; at += 2) {
    uint32_t unit = U16(bytes, at);
    if (unit == 0) break;
    // A high surrogate joins the next unit only when both fit before "to" and that unit is a low
    // surrogate; D800 followed by DC00 gives U+10000.
    if (unit >= 0xD800 && unit < 0xDC00 && at + 3 < to) {
      const uint32_t low = U16(bytes, at + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        at += 2;
        continue;
      }
    }
    // Reached by any surrogate left unpaired, whether high or low.
    if (unit >= 0xD800 && unit < 0xE000) unit = 0xFFFD;
    AppendUtf8(out, unit);
  }
  return out;
}

// A byte that is no UTF-8 becomes U+FFFD, as a lone surrogate does above.
std::string Utf8ToUtf16(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const Utf8Char c = DecodeUtf8At(text, i);
    i += c.length;
    uint32_t cp = c.valid ? c.value : 0xFFFD;
    // Above the BMP a code point becomes a surrogate pair: U+10000 becomes D800 then DC00, each
    // unit written low byte first.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      PutU16(out, static_cast<uint16_t>(0xD800 + (cp >> 10)));
      PutU16(out, static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      PutU16(out, static_cast<uint16_t>(cp));
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// The version block's layout: each entry is its total length, the length of
// its value (characters for text, bytes otherwise), its type, its key as
// NUL-terminated UTF-16, padding to 4 bytes, the value, padding, then the
// nested entries, each starting on 4 bytes. Offsets count from the block's
// start, which the resource data keeps 4-byte aligned.

bool ParseNode(const std::string& block, size_t at, size_t limit, TAppVersionInfo::Node& node) {
  // The six header bytes must fit before they are read; a declared length under 6, or one that
  // runs past the parent's limit, fails the entry.
  if (at + 6 > limit) return false;
  const size_t length = U16(block, at);
  const size_t valueLength = U16(block, at + 2);
  node.type = U16(block, at + 4);
  if (length < 6 || at + length > limit) return false;
  const size_t end = at + length;
  size_t p = at + 6;
  const size_t keyStart = p;
  while (p + 1 < end && U16(block, p) != 0) p += 2;
  node.key = Utf16ToUtf8(block, keyStart, p);
  // Skips the NUL and pads to 4, clamped so that a key filling the whole entry leaves p at end
  // with an empty value.
  p = std::min(Align4(p + 2), end);
  // Some resource compilers count a text value in bytes rather than in
  // characters; the entry's own end bounds it either way.
  const size_t valueBytes = std::min(node.type == 1 ? valueLength * 2 : valueLength, end - p);
  // substr copies, so the tree owns its values and does not point into the block.
  node.value = block.substr(p, valueBytes);
  p = Align4(p + valueBytes);
  // A child that parses has a length of at least 6, so p always advances. The first child that
  // fails ends the list and keeps the children before it, so only a bad root fails the whole
  // block.
  while (p + 6 <= end) {
    TAppVersionInfo::Node child;
    if (!ParseNode(block, p, end, child)) break;
    const size_t childLength = U16(block, p);
    node.children.push_back(std::move(child));
    p = Align4(p + childLength);
  }
  return true;
}

std::string BuildNode(const std::string& key, uint16_t type, const std::string& value,
                      uint16_t valueLength, const std::vector<std::string>& children) {
  // Six placeholder bytes for length, value length and type, filled once the total size is known;
  // byte 5, the type's high byte, stays zero.
  std::string node(6, '\0');
  node += Utf8ToUtf16(key);
  PutU16(node, 0);
  node.resize(Align4(node.size()), '\0');
  node += value;
  for (const std::string& child : children) {
    node.resize(Align4(node.size()), '\0');
    node += child;
  }
  // The total length counts the key, the padding, the value and every child.
  node[0] = static_cast<char>(node.size() & 0xFF);
  node[1] = static_cast<char>(node.size() >> 8);
  node[2] = static_cast<char>(valueLength & 0xFF);
  node[3] = static_cast<char>(valueLength >> 8);
  node[4] = static_cast<char>(type);
  return node;
}

// A text value's length is counted in characters with its NUL included: "ab" gives 6 bytes and a
// value length of 3.
std::string TextNode(const std::string& key, const std::string& text) {
  std::string value = Utf8ToUtf16(text);
  PutU16(value, 0);
  return BuildNode(key, 1, value, static_cast<uint16_t>(value.size() / 2), {});
}

// What a version resource of this program would hold, from the build's
// constants (Spanish, Windows-1252 translation).
std::string BuiltInBlock() {
  // Major goes in the high half and minor in the low half: 5 and 2 give 0x00050002.
  const uint32_t versionMS = TARVEX_APP_VERSION_MAJOR << 16 | TARVEX_APP_VERSION_MINOR;
  const uint32_t versionLS = TARVEX_APP_VERSION_RELEASE << 16 | TARVEX_APP_VERSION_BUILD;
  std::string fixed;
  // Thirteen values in TFixedFileInfo's field order; the version pair appears twice, once as the
  // file version and once as the product version.
  for (uint32_t value : {kFixedSignature, 0x00010000u, versionMS, versionLS, versionMS, versionLS,
                         0x3Fu, 0u, 0x00040004u, 1u, 0u, 0u, 0u}) {
    PutU32(fixed, value);
  }
  const std::vector<std::string> strings = {
      TextNode("CompanyName", TARVEX_APP_COMPANY_NAME),
      TextNode("FileDescription", TARVEX_APP_FILE_DESCRIPTION),
      TextNode("FileVersion", TARVEX_APP_VERSION_TEXT),
      TextNode("InternalName", TARVEX_APP_INTERNAL_NAME),
      TextNode("LegalCopyright", TARVEX_APP_LEGAL_COPYRIGHT),
      TextNode("OriginalFilename", TARVEX_APP_INTERNAL_NAME),
      TextNode("ProductName", TARVEX_APP_PRODUCT_NAME),
      TextNode("ProductVersion", TARVEX_APP_VERSION_TEXT),
      TextNode("Telefono", TARVEX_APP_TELEFONO),
      TextNode("WWW", TARVEX_APP_WWW),
  };
  // Language then code page. InitializeTranslationTable prints this pair as "0C0A04E4", the same
  // key the string table is filed under, so QueryStringValue finds these strings.
  std::string translation;
  PutU16(translation, 0x0C0A);
  PutU16(translation, 1252);
  const std::string stringFileInfo =
      BuildNode("StringFileInfo", 1, {}, 0, {BuildNode("0C0A04E4", 1, {}, 0, strings)});
  const std::string varFileInfo =
      BuildNode("VarFileInfo", 1, {}, 0, {BuildNode("Translation", 0, translation, 4, {})});
  // The root's value is the fixed part, which is what ReadVersionInfoFromFile checks for: key
  // VS_VERSION_INFO, the signature first, and at least kFixedSize bytes.
  return BuildNode("VS_VERSION_INFO", 0, fixed, kFixedSize, {stringFileInfo, varFileInfo});
}

// ---------------------------------------------------------------------------
// The version resource of a PE image: the resource directory's entry of type
// RT_VERSION, its first name and its first language.

class PeFile {
public:
  // The size is taken once at opening, and every read is checked against it.
  explicit PeFile(const std::string& path) : path_(path), in_(path, std::ios::binary) {
    if (in_) {
      in_.seekg(0, std::ios::end);
      size_ = static_cast<uint64_t>(in_.tellg());
    }
  }
  bool IsOpen() const { return static_cast<bool>(in_); }

  bool TryRead(uint64_t at, size_t count, std::string& bytes) {
    // Written as count > size_ - at so that at + count cannot wrap around.
    if (at > size_ || count > size_ - at) return false;
    bytes.assign(count, '\0');
    // A previous short read leaves eof or fail set, which would make this seek and read fail.
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(at));
    return static_cast<bool>(in_.read(bytes.data(), static_cast<std::streamsize>(count)));
  }
  std::string Read(uint64_t at, size_t count) {
    std::string bytes;
    if (!TryRead(at, count, bytes)) Damaged();
    return bytes;
  }
  // Raises the same message that ReadVersionInfoFromFile uses for a block that does not parse.
  [[noreturn]] void Damaged() const {
    throw Exception("El recurso de versión de \"" + path_ + "\" está dañado.");
  }

private:
  std::string path_;
  std::ifstream in_;
  uint64_t size_ = 0;
};

struct Section {
  uint32_t virtualAddress, virtualSize, rawSize, rawPointer;
};

// False when the file is no PE image or has no version resource.
bool ReadPeVersionBlock(const std::string& path, std::string& block) {
  // Returns false only while the file does not claim to be a PE image or lacks a resource; once
  // the headers say PE, any inconsistent offset or size raises through Damaged.
  PeFile file(path);
  if (!file.IsOpen()) return false;
  std::string dos;
  // The DOS header is 64 bytes and starts with "MZ"; the 32-bit value at 0x3C is the offset of the
  // PE signature.
  if (!file.TryRead(0, 64, dos) || dos[0] != 'M' || dos[1] != 'Z') return false;
  const uint32_t peAt = U32(dos, 0x3C);
  std::string signature;
  if (!file.TryRead(peAt, 4, signature) || signature != std::string("PE\0\0", 4)) return false;

  // The COFF header follows the 4-byte signature, with the section count at 2 and the optional
  // header's size at 16; the optional header starts 24 bytes after the signature's offset.
  const std::string coff = file.Read(peAt + 4, 20);
  const uint16_t sectionCount = U16(coff, 2);
  const uint16_t optionalSize = U16(coff, 16);
  const uint64_t optionalAt = peAt + 24;
  const std::string optional = file.Read(optionalAt, optionalSize);
  if (optional.size() < 2) file.Damaged();
  size_t countAt = 0;
  // The magic number decides where the data-directory count sits: 92 bytes in for PE32, 108 for
  // PE32+.
  switch (U16(optional, 0)) {
    case 0x10B:  // PE32
      countAt = 92;
      break;
    case 0x20B:  // PE32+
      countAt = 108;
      break;
    default:
      file.Damaged();
  }
  if (optional.size() < countAt + 4) file.Damaged();
  const uint32_t directoryCount = U32(optional, countAt);
  // Data directories are 8 bytes each (RVA, then size); the resource directory is the third, so
  // the count must be at least 3.
  const size_t resourceAt = countAt + 4 + 2 * 8;
  if (directoryCount < 3 || optional.size() < resourceAt + 8) return false;
  const uint32_t resourceRva = U32(optional, resourceAt);
  if (resourceRva == 0) return false;

  std::vector<Section> sections;
  // Section headers follow the optional header, 40 bytes each: virtual size at 8, virtual address
  // at 12, raw size at 16 and raw data pointer at 20.
  const std::string table = file.Read(optionalAt + optionalSize, size_t{sectionCount} * 40);
  for (size_t i = 0; i < sectionCount; ++i) {
    const size_t s = i * 40;
    sections.push_back(
        {U32(table, s + 12), U32(table, s + 8), U32(table, s + 16), U32(table, s + 20)});
  }
  // Maps an RVA to a file offset through the section holding it, using the larger of virtual and
  // raw size as the span; a section at 0x3000 stored at 0x1400 puts RVA 0x3010 at 0x1410. An RVA
  // that falls in no section counts as damage.
  auto offsetOf = [&](uint32_t rva) -> uint64_t {
    for (const Section& s : sections) {
      const uint32_t span = std::max(s.virtualSize, s.rawSize);
      if (rva >= s.virtualAddress && rva - s.virtualAddress < span) {
        return uint64_t{s.rawPointer} + (rva - s.virtualAddress);
      }
    }
    file.Damaged();
  };
  const uint64_t root = offsetOf(resourceRva);

  // One level of the directory: the entry to follow, or none. `id` < 0 takes
  // the first entry; the resource root is where every offset counts from.
  auto findEntry = [&](uint32_t directory, int id, bool wantDirectory) -> std::optional<uint32_t> {
    // A directory has a 16-byte header whose last two 16-bit fields count its named and id
    // entries; its 8-byte entries follow.
    const std::string head = file.Read(root + directory, 16);
    const size_t entries = size_t{U16(head, 12)} + U16(head, 14);
    const std::string list = file.Read(root + directory + 16, entries * 8);
    for (size_t i = 0; i < entries; ++i) {
      const uint32_t name = U32(list, i * 8);
      const uint32_t target = U32(list, i * 8 + 4);
      if (id >= 0 && name != static_cast<uint32_t>(id)) continue;
      // The target's high bit marks a subdirectory; an entry of the wrong kind for this level
      // counts as damage.
      if (((target & 0x80000000u) != 0) != wantDirectory) file.Damaged();
      return target & 0x7FFFFFFFu;
    }
    return std::nullopt;
  };
  // Three levels, type then name then language, lead to a data entry that holds the data's RVA at
  // 0 and its size at 4.
  const auto names = findEntry(0, kRtVersion, true);
  if (!names) return false;
  const auto languages = findEntry(*names, -1, true);
  if (!languages) return false;
  const auto dataEntry = findEntry(*languages, -1, false);
  if (!dataEntry) return false;
  const std::string entry = file.Read(root + *dataEntry, 16);
  const uint32_t size = U32(entry, 4);
  // Checked before reading, so a damaged size cannot cause a huge allocation.
  if (size > kMaxBlock) file.Damaged();
  block = file.Read(offsetOf(U32(entry, 0)), size);
  return true;
}

struct LanguageName {
  uint16_t id;
  const char* name;
};

constexpr LanguageName kLanguages[] = {
    {0x0000, "Idioma neutral"},
    {0x0403, "Catalán"},
    {0x0407, "Alemán (Alemania)"},
    {0x0409, "Inglés (Estados Unidos)"},
    {0x040A, "Español (España, alfabetización tradicional)"},
    {0x040C, "Francés (Francia)"},
    {0x0410, "Italiano (Italia)"},
    {0x042D, "Euskera"},
    {0x0456, "Gallego"},
    {0x0809, "Inglés (Reino Unido)"},
    {0x080A, "Español (México)"},
    {0x0816, "Portugués (Portugal)"},
    {0x0C0A, "Español (España, alfabetización internacional)"},
};

}  // namespace

// ---------------------------------------------------------------------------

TAppVersionInfo::TAppVersionInfo(std::string fileName, bool enabled)
    : fileName_(Trim(fileName)), enabled_(enabled) {
  // The name is trimmed before any read. Construction notifies nobody, since no observer can be
  // attached yet.
  if (enabled_) ReadVersionInfoFromFile();
}

TAppVersionInfo::~TAppVersionInfo() = default;

void TAppVersionInfo::SetFileName(const std::string& value) {
  // Notifies even when disabled or when the name is unchanged.
  fileName_ = Trim(value);
  if (enabled_) ReadVersionInfoFromFile();
  DoChanged();
}

void TAppVersionInfo::SetEnabled(bool value) {
  // Setting the current state again neither reads nor notifies.
  if (value == enabled_) return;
  enabled_ = value;
  if (enabled_) {
    ReadVersionInfoFromFile();
  } else {
    // root_ and block_ stay held; hasVersionInfo_ being false keeps QueryValue and
    // QueryStringValue from using them.
    ClearVersionInfoData();
  }
  DoChanged();
}

TDateTime TAppVersionInfo::FileDate() const {
  const uint64_t fileTime = uint64_t{fixed_.FileDateMS} << 32 | fixed_.FileDateLS;
  // Both halves zero, as BuiltInBlock writes them, give 0 instead of a date in 1601.
  if (fileTime == 0) return 0;
  // 100-nanosecond ticks since 1 January 1601, to the millisecond as the
  // system time held it; 109205 days lie between 1601 and 30 December 1899.
  const double milliseconds = static_cast<double>(fileTime / 10000);
  return milliseconds / 86400000.0 - 109205.0;
}

// Resets what callers read but keeps the parsed tree; FreeVersionInfoMemory is what drops the
// tree.
void TAppVersionInfo::ClearVersionInfoData() {
  hasVersionInfo_ = false;
  languageCharsetIndex_ = -1;
  translations_.clear();
  fixed_ = TFixedFileInfo{};
}

void TAppVersionInfo::FreeVersionInfoMemory() {
  root_.reset();
  block_.clear();
}

void TAppVersionInfo::ReadVersionInfoFromFile() {
  // Cleared first, so a missing file or a file that is not PE leaves the component empty and
  // raises no error.
  ClearVersionInfoData();
  std::string block;
  if (fileName_.empty()) {
    // is_regular_file gives false for a missing path or a folder, so neither case raises.
    block = BuiltInBlock();
  } else if (!std::filesystem::is_regular_file(fileName_) ||
             !ReadPeVersionBlock(fileName_, block)) {
    return;
  }
  // The old tree is dropped only after a new block is in hand. From here on, a parse failure
  // raises and leaves no tree, with hasVersionInfo_ false.
  FreeVersionInfoMemory();
  auto root = std::make_unique<Node>();
  if (!ParseNode(block, 0, block.size(), *root) || !SameText(root->key, "VS_VERSION_INFO") ||
      root->value.size() < kFixedSize || U32(root->value, 0) != kFixedSignature) {
    throw Exception("El recurso de versión de \"" + fileName_ + "\" está dañado.");
  }
  // The fixed part's thirteen words go into fixed_ in field order; the kFixedSize check above
  // keeps every read inside the value.
  uint32_t* fields[] = {&fixed_.Signature,     &fixed_.StrucVersion,     &fixed_.FileVersionMS,
                        &fixed_.FileVersionLS, &fixed_.ProductVersionMS, &fixed_.ProductVersionLS,
                        &fixed_.FileFlagsMask, &fixed_.FileFlags,        &fixed_.FileOS,
                        &fixed_.FileType,      &fixed_.FileSubtype,      &fixed_.FileDateMS,
                        &fixed_.FileDateLS};
  for (size_t i = 0; i < std::size(fields); ++i) *fields[i] = U32(root->value, i * 4);
  block_ = std::move(block);
  root_ = std::move(root);
  // root_ must be set before this call, because FindNode walks root_; hasVersionInfo_ turns true
  // last.
  InitializeTranslationTable();
  hasVersionInfo_ = true;
}

void TAppVersionInfo::InitializeTranslationTable() {
  translations_.clear();
  if (const Node* node = FindNode("\\VarFileInfo\\Translation")) {
    // Each 4 bytes of Translation hold a language and a code page, and 0x0C0A with 1252 prints as
    // "0C0A04E4".
    for (size_t at = 0; at + 4 <= node->value.size(); at += 4) {
      char text[9];
      std::snprintf(text, sizeof text, "%.4X%.4X", U16(node->value, at), U16(node->value, at + 2));
      translations_.emplace_back(text);
    }
  }
  // Without a table the strings are looked for under language neutral,
  // Unicode, which is where resource compilers put them then.
  if (translations_.empty()) translations_.emplace_back("000004B0");
  // The first translation is selected; SetLanguageCharsetIndex can choose another.
  languageCharsetIndex_ = 0;
}

const TAppVersionInfo::Node* TAppVersionInfo::FindNode(const std::string& path) const {
  // Splits the path at backslashes and skips empty parts. "\VarFileInfo\Translation" walks
  // VarFileInfo then Translation, and "\" alone returns the root, whose value is the fixed part.
  // Each step takes the first child whose key matches by SameText.
  if (!root_) return nullptr;
  const Node* node = root_.get();
  size_t start = 0;
  // After the last part, start reaches path.size() + 1, which ends the loop.
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    const auto found = std::find_if(node->children.begin(), node->children.end(),
                                    [&](const Node& child) { return SameText(child.key, part); });
    if (found == node->children.end()) return nullptr;
    node = &*found;
  }
  return node;
}

bool TAppVersionInfo::QueryValue(const std::string& path, std::string& value) const {
  // A false hasVersionInfo_ hides any tree still held after a clear or a failed read.
  const Node* node = hasVersionInfo_ ? FindNode(path) : nullptr;
  if (!node) return false;
  value = node->value;
  return true;
}

std::string TAppVersionInfo::QueryStringValue(const std::string& name) const {
  // The index is checked here because SetLanguageCharsetIndex accepts any value.
  if (!enabled_ || !hasVersionInfo_ || languageCharsetIndex_ < 0 ||
      languageCharsetIndex_ >= static_cast<int>(translations_.size())) {
    return {};
  }
  std::string value;
  if (!QueryValue("\\StringFileInfo\\" + translations_[languageCharsetIndex_] + "\\" + name,
                  value)) {
    return {};
  }
  // A text value ends with its NUL, where the conversion stops.
  return Utf16ToUtf8(value);
}

std::string TAppVersionInfo::GetCurrentModuleFileName() {
  std::error_code error;
  // The /proc link to the running executable; an error gives an empty name.
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

std::string TAppVersionInfo::TranslateVersionLanguageName(uint16_t language) {
  // Linear search over kLanguages; an unknown id gives an empty string.
  for (const LanguageName& entry : kLanguages) {
    if (entry.id == language) return entry.name;
  }
  return {};
}

void TAppVersionInfo::Attach(IVersionInfoObserver* observer) {
  // Null pointers and duplicates are ignored, so each observer is told once per change.
  if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) {
    observers_.push_back(observer);
  }
}

void TAppVersionInfo::Detach(IVersionInfoObserver* observer) {
  // Detaching an observer that is not attached does nothing.
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void TAppVersionInfo::DoChanged() {
  // A copy: an observer may detach itself while being told.
  const std::vector<IVersionInfoObserver*> observers = observers_;
  for (IVersionInfoObserver* observer : observers) observer->VersionInfoChanged(*this);
  // Observers are told before OnChange.
  if (OnChange) OnChange(*this);
}

std::string TAppVersionInfo::GetAboutBoxString() const {
  // Starts from the product name even when it is empty; each later part brings its separator only
  // when the part itself is present, so "X" and "1.0" give "X\nVersion: 1.0".
  std::string text = ProductName();
  auto add = [&text](const char* prefix, const std::string& value) {
    if (!value.empty()) text += prefix + value;
  };
  add("\nVersion: ", FileVersion());
  add("\n\n", LegalCopyright());
  add(", ", LegalTrademarks());
  add("\n\n", CompanyName());
  add("\n\n", FileDescription());
  add("\n", Comments());
  return text;
}

void TAppVersionInfo::ShowAboutBox() const {
  // An empty caption gives the application's title.
  ui::ShowMessage("", GetAboutBoxString(), ui::MsgIcon::Information, ui::mbOK);
}
