#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

// Small Windows executables for the version-information tests, made byte by
// byte: a DOS header, the PE headers, one ".rsrc" section whose resource
// directory holds one RT_VERSION entry, and the version block
// (VS_VERSIONINFO) a resource compiler would write. Header-only.
namespace testing_support {

// A translation entry: the language in the low half, the code page in the high.
constexpr uint32_t Translation(uint16_t language, uint16_t codePage) {
  return static_cast<uint32_t>(codePage) << 16 | language;
}

struct VersionResource {
  uint16_t fileVersion[4] = {1, 0, 0, 0};
  uint16_t productVersion[4] = {1, 0, 0, 0};
  uint32_t fileFlags = 0;
  uint32_t fileType = 1;  // 1 application, 2 library
  uint32_t dateMS = 0;
  uint32_t dateLS = 0;
  // The translation table; none writes no VarFileInfo at all.
  std::vector<uint32_t> translations = {Translation(0x0C0A, 1252)};
  std::string stringTable = "0C0A04E4";
  std::vector<std::pair<std::string, std::string>> strings;
};

namespace pe_detail {

inline void U16(std::string& b, uint16_t v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>(v >> 8);
}
inline void U32(std::string& b, uint32_t v) {
  U16(b, static_cast<uint16_t>(v));
  U16(b, static_cast<uint16_t>(v >> 16));
}
inline void Set32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}
inline void Set16(std::string& b, size_t at, uint16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}
inline void Pad4(std::string& b) {
  while (b.size() % 4 != 0) b += '\0';
}
// UTF-8 (two-byte sequences at most, enough for Spanish) as UTF-16LE + NUL.
inline std::string Wide(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0xC0 && i + 1 < text.size()) {
      U16(out,
          static_cast<uint16_t>((c & 0x1F) << 6 | (static_cast<unsigned char>(text[++i]) & 0x3F)));
    } else {
      U16(out, c);
    }
  }
  U16(out, 0);
  return out;
}
// One entry: length, value length, type, key, padding, value, padding,
// children (each already a whole entry).
inline std::string Entry(const std::string& key, uint16_t type, const std::string& value,
                         uint16_t valueLength, const std::vector<std::string>& children) {
  std::string b(6, '\0');
  b += Wide(key);
  Pad4(b);
  b += value;
  for (const std::string& child : children) {
    Pad4(b);
    b += child;
  }
  Set16(b, 0, static_cast<uint16_t>(b.size()));
  Set16(b, 2, valueLength);
  Set16(b, 4, type);
  return b;
}

}  // namespace pe_detail

inline std::string VersionBlock(const VersionResource& r) {
  using namespace pe_detail;
  std::string fixed;
  U32(fixed, 0xFEEF04BD);
  U32(fixed, 0x00010000);
  U32(fixed, static_cast<uint32_t>(r.fileVersion[0]) << 16 | r.fileVersion[1]);
  U32(fixed, static_cast<uint32_t>(r.fileVersion[2]) << 16 | r.fileVersion[3]);
  U32(fixed, static_cast<uint32_t>(r.productVersion[0]) << 16 | r.productVersion[1]);
  U32(fixed, static_cast<uint32_t>(r.productVersion[2]) << 16 | r.productVersion[3]);
  U32(fixed, 0x3F);
  U32(fixed, r.fileFlags);
  U32(fixed, 0x00040004);
  U32(fixed, r.fileType);
  U32(fixed, 0);
  U32(fixed, r.dateMS);
  U32(fixed, r.dateLS);

  std::vector<std::string> strings;
  for (const auto& [name, value] : r.strings) {
    const std::string wide = Wide(value);
    strings.push_back(Entry(name, 1, wide, static_cast<uint16_t>(wide.size() / 2), {}));
  }
  std::vector<std::string> children = {
      Entry("StringFileInfo", 1, {}, 0, {Entry(r.stringTable, 1, {}, 0, strings)})};
  if (!r.translations.empty()) {
    std::string table;
    for (const uint32_t entry : r.translations) U32(table, entry);
    children.push_back(
        Entry("VarFileInfo", 1, {}, 0,
              {Entry("Translation", 0, table, static_cast<uint16_t>(table.size()), {})}));
  }
  return Entry("VS_VERSION_INFO", 0, fixed, static_cast<uint16_t>(fixed.size()), children);
}

// A PE image (PE32+ or PE32) whose resources hold the version block; an
// empty block gives an image without resources.
inline std::string PeImage(const std::string& versionBlock, bool pe32plus = true) {
  using namespace pe_detail;
  constexpr uint32_t kPeAt = 0x40;
  constexpr uint32_t kRawAt = 0x200;
  constexpr uint32_t kRva = 0x1000;
  const uint16_t optionalSize = pe32plus ? 240 : 224;

  // The resource section: three directory levels, one data entry, the block.
  std::string rsrc;
  if (!versionBlock.empty()) {
    auto directory = [&rsrc](uint32_t id, uint32_t target) {
      U32(rsrc, 0);
      U32(rsrc, 0);
      U32(rsrc, 0);
      U16(rsrc, 0);  // named entries
      U16(rsrc, 1);  // id entries
      U32(rsrc, id);
      U32(rsrc, target);
    };
    directory(16, 0x80000000u | 0x18);  // RT_VERSION
    directory(1, 0x80000000u | 0x30);   // name 1
    directory(0x0C0A, 0x48);            // language, then the data entry
    U32(rsrc, kRva + 0x58);
    U32(rsrc, static_cast<uint32_t>(versionBlock.size()));
    U32(rsrc, 0);
    U32(rsrc, 0);
    rsrc.resize(0x58, '\0');
    rsrc += versionBlock;
    while (rsrc.size() % 0x200 != 0) rsrc += '\0';
  }

  std::string b(kRawAt, '\0');
  b[0] = 'M';
  b[1] = 'Z';
  Set32(b, 0x3C, kPeAt);
  std::string headers = std::string("PE\0\0", 4);
  U16(headers, pe32plus ? 0x8664 : 0x014C);
  U16(headers, rsrc.empty() ? 0 : 1);
  U32(headers, 0);
  U32(headers, 0);
  U32(headers, 0);
  U16(headers, optionalSize);
  U16(headers, 0x0022);
  std::string optional(optionalSize, '\0');
  Set16(optional, 0, pe32plus ? 0x20B : 0x10B);
  const size_t countAt = pe32plus ? 108 : 92;
  Set32(optional, countAt, 16);
  if (!rsrc.empty()) {
    Set32(optional, countAt + 4 + 16, kRva);
    Set32(optional, countAt + 4 + 20, static_cast<uint32_t>(rsrc.size()));
  }
  headers += optional;
  if (!rsrc.empty()) {
    std::string section(".rsrc\0\0\0", 8);
    U32(section, static_cast<uint32_t>(rsrc.size()));
    U32(section, kRva);
    U32(section, static_cast<uint32_t>(rsrc.size()));
    U32(section, kRawAt);
    section.resize(40, '\0');
    headers += section;
  }
  b.replace(kPeAt, headers.size(), headers);
  return b + rsrc;
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testing_support
