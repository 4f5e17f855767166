#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/DateTime.h"

// An INI file as the ERP's programs read and write them. Sections and keys are
// found without regard to case. Every write rewrites the file at once, keeping
// every other section, key, comment and blank line as it was; a missing file
// reads as empty and is created by the first write (its folder is not: a write
// into a missing folder raises Exception). Files are UTF-8; a file that is not
// valid UTF-8 is read as Windows-1252.
//
// A file is parsed once and read again only when it changed on disk (its
// size, times or identity) or was written a moment ago, so reading a setting
// costs no more than a look at the file's times; a write through any
// TIniFile is seen by the next read.
class TIniFile {
public:
  explicit TIniFile(std::string fileName);
  const std::string& FileName() const { return fileName_; }

  // A value between double quotes is returned without them.
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;
  // A text that is no integer gives the default.
  int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;
  // An integer: 0 false, anything else true; a text that is no integer
  // (such as "true") gives the default.
  bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;
  double ReadFloat(const std::string& section, const std::string& key, double defaultValue) const;
  TDateTime ReadDate(const std::string& section, const std::string& key,
                     TDateTime defaultValue) const;
  TDateTime ReadDateTime(const std::string& section, const std::string& key,
                         TDateTime defaultValue) const;

  // Raises Exception, leaving the file as it was, for a section, key or value
  // that is not valid UTF-8; for a section or key that holds a control
  // character (CR and LF among them) or has blanks around it; for a section
  // holding "]"; for a key that is empty, holds "=" or starts with ";" or "[".
  // Every Write below goes through here.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void WriteBool(const std::string& section, const std::string& key, bool value);  // "1"/"0"
  void WriteFloat(const std::string& section, const std::string& key, double value);
  void WriteDate(const std::string& section, const std::string& key, TDateTime value);
  void WriteDateTime(const std::string& section, const std::string& key, TDateTime value);

  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  std::vector<std::string> ReadSections() const;
  std::vector<std::string> ReadSection(const std::string& section) const;        // key names
  std::vector<std::string> ReadSectionValues(const std::string& section) const;  // "key=value"
  void EraseSection(const std::string& section);
  void DeleteKey(const std::string& section, const std::string& key);

  // How many times a file's text has been parsed in this process, to see
  // that an unchanged file is not read again.
  static uint64_t Parses();

private:
  std::string fileName_;
};
