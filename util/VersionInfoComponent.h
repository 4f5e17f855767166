#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/DateTime.h"

class TAppVersionInfo;

// A display of version data (a label, an about box) that wants to know when
// the component it is attached to reads another file or is switched off.
class IVersionInfoObserver {
public:
  virtual ~IVersionInfoObserver() = default;
  virtual void VersionInfoChanged(TAppVersionInfo& sender) = 0;
};

// The fixed part of a version resource (VS_FIXEDFILEINFO), field by field.
struct TFixedFileInfo {
  uint32_t Signature = 0;
  uint32_t StrucVersion = 0;
  uint32_t FileVersionMS = 0;
  uint32_t FileVersionLS = 0;
  uint32_t ProductVersionMS = 0;
  uint32_t ProductVersionLS = 0;
  uint32_t FileFlagsMask = 0;
  uint32_t FileFlags = 0;
  uint32_t FileOS = 0;
  uint32_t FileType = 0;
  uint32_t FileSubtype = 0;
  uint32_t FileDateMS = 0;
  uint32_t FileDateLS = 0;
};

// The version information of an executable: its fixed version numbers, flags
// and date, and the texts of its string tables.
//
// A named file is read from the version resource of a Windows executable (PE
// image: the ERP's own programs). An empty file name means this program,
// whose identity is fixed by the build (product name, versions, company,
// copyright and the support telephone and address).
//
// A file that is missing, is no PE image (a DOS or 16-bit program, anything
// else) or has no version resource leaves the component empty without an
// error; a PE image whose version resource is damaged raises Exception.
class TAppVersionInfo {
public:
  // Reads at once when enabled.
  explicit TAppVersionInfo(std::string fileName = {}, bool enabled = true);
  virtual ~TAppVersionInfo();
  TAppVersionInfo(const TAppVersionInfo&) = delete;
  TAppVersionInfo& operator=(const TAppVersionInfo&) = delete;

  const std::string& FileName() const { return fileName_; }
  // Surrounding blanks are dropped; reads the file when enabled.
  virtual void SetFileName(const std::string& value);
  bool Enabled() const { return enabled_; }
  // Switching on reads the file, switching off empties every value.
  virtual void SetEnabled(bool value);
  // Which translation the string values come from: -1 when nothing is read.
  int LanguageCharsetIndex() const { return languageCharsetIndex_; }
  void SetLanguageCharsetIndex(int value) { languageCharsetIndex_ = value; }

  bool HasVersionInfo() const { return hasVersionInfo_; }

  unsigned FileVersionMajor() const { return fixed_.FileVersionMS >> 16; }
  unsigned FileVersionMinor() const { return fixed_.FileVersionMS & 0xFFFF; }
  unsigned FileVersionRelease() const { return fixed_.FileVersionLS >> 16; }
  unsigned FileVersionBuild() const { return fixed_.FileVersionLS & 0xFFFF; }
  unsigned ProductVersionMajor() const { return fixed_.ProductVersionMS >> 16; }
  unsigned ProductVersionMinor() const { return fixed_.ProductVersionMS & 0xFFFF; }
  unsigned ProductVersionRelease() const { return fixed_.ProductVersionLS >> 16; }
  unsigned ProductVersionBuild() const { return fixed_.ProductVersionLS & 0xFFFF; }

  // The file flags as stored (not masked by the flags mask).
  bool IsDebugBuild() const { return (fixed_.FileFlags & 0x01) != 0; }
  bool IsPreRelease() const { return (fixed_.FileFlags & 0x02) != 0; }
  bool IsPatched() const { return (fixed_.FileFlags & 0x04) != 0; }
  bool IsPrivateBuild() const { return (fixed_.FileFlags & 0x08) != 0; }
  bool IsSpecialBuild() const { return (fixed_.FileFlags & 0x20) != 0; }
  bool IsDll() const { return (fixed_.FileType & 0x02) != 0; }
  // The fixed file date; 0 when the resource has none.
  TDateTime FileDate() const;
  const TFixedFileInfo& FixedFileInfo() const { return fixed_; }

  std::string CompanyName() const { return QueryStringValue("CompanyName"); }
  std::string FileDescription() const { return QueryStringValue("FileDescription"); }
  std::string FileVersion() const { return QueryStringValue("FileVersion"); }
  std::string InternalName() const { return QueryStringValue("InternalName"); }
  std::string LegalCopyright() const { return QueryStringValue("LegalCopyright"); }
  std::string OriginalFileName() const { return QueryStringValue("OriginalFilename"); }
  std::string ProductName() const { return QueryStringValue("ProductName"); }
  std::string ProductVersion() const { return QueryStringValue("ProductVersion"); }
  std::string LegalTrademarks() const { return QueryStringValue("LegalTrademarks"); }
  std::string Comments() const { return QueryStringValue("Comments"); }

  // Raised after every change of the file name or of the enabled state.
  std::function<void(TAppVersionInfo&)> OnChange;

  // A string value of the current translation ("Telefono", "WWW", ...), in
  // UTF-8; empty when absent, when disabled or when nothing is read.
  std::string QueryStringValue(const std::string& name) const;
  // The raw bytes of a path inside the version block ("\" the fixed part,
  // "\VarFileInfo\Translation", "\StringFileInfo\0C0A04E4\ProductName" as
  // UTF-16LE); false when the path is not there.
  bool QueryValue(const std::string& path, std::string& value) const;
  // Language and code page of each translation, as eight upper-case
  // hexadecimal digits ("0C0A04E4"), in stored order.
  const std::vector<std::string>& Translations() const { return translations_; }

  // The file this process runs from.
  static std::string GetCurrentModuleFileName();
  // The Spanish name of a language identifier (0x0C0A "Español (España)");
  // empty for one the table does not know.
  static std::string TranslateVersionLanguageName(uint16_t language);

  void Attach(IVersionInfoObserver* observer);
  void Detach(IVersionInfoObserver* observer);

  // Product name, version, copyright, trademarks, company, description and
  // comments, each left out when empty.
  virtual std::string GetAboutBoxString() const;
  // The same text in an information box.
  virtual void ShowAboutBox() const;

  struct Node;  // one entry of the parsed version block

protected:
  virtual void ClearVersionInfoData();
  virtual void FreeVersionInfoMemory();
  virtual void ReadVersionInfoFromFile();
  virtual void DoChanged();

private:
  void InitializeTranslationTable();
  const Node* FindNode(const std::string& path) const;

  std::string fileName_;
  bool enabled_ = false;
  int languageCharsetIndex_ = -1;
  bool hasVersionInfo_ = false;
  std::string block_;           // the raw version block
  std::unique_ptr<Node> root_;  // parsed over block_
  TFixedFileInfo fixed_;
  std::vector<std::string> translations_;
  std::vector<IVersionInfoObserver*> observers_;
};
