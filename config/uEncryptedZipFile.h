#pragma once
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Exception.h"

// Zip archives with the traditional PKWARE encryption (APPNOTE, "Traditional
// PKWARE Encryption"). The packaged database scripts are read with it, always
// with an empty password; the encryption is a file format here, not a
// protection.
//
// Deflated members (method 8) of an archive with a password are encrypted on
// writing and decrypted on reading; stored members (method 0) pass through
// untouched, encrypted or not. Zip64 archives and members split over several
// disks are not read.

class EZipException : public Exception {
public:
  using Exception::Exception;
};

class EZipInvalidOperation : public EZipException {
public:
  EZipInvalidOperation() : EZipException("Invalid Stream operation!") {}
};

class EZipPasswordException : public EZipException {
public:
  using EZipException::EZipException;
};

class EZipNoPassword : public EZipPasswordException {
public:
  EZipNoPassword() : EZipPasswordException("no password") {}
};

class EZipInvalidPassword : public EZipPasswordException {
public:
  EZipInvalidPassword() : EZipPasswordException("invalid password") {}
};

// A member's header as the central directory holds it.
struct TZipHeader {
  uint16_t MadeByVersion = 20;
  uint16_t RequiredVersion = 20;
  uint16_t Flag = 0;  // bit 0 encrypted, bit 3 data descriptor, bit 11 UTF-8 name
  uint16_t CompressionMethod = 0;
  uint16_t ModifiedTime = 0;  // MS-DOS time and date
  uint16_t ModifiedDate = 0;
  uint32_t CRC32 = 0;
  uint32_t CompressedSize = 0;
  uint32_t UncompressedSize = 0;
  uint16_t DiskNumberStart = 0;
  uint16_t InternalAttributes = 0;
  uint32_t ExternalAttributes = 0;
  uint32_t LocalHeaderOffset = 0;
  std::string FileName;
  std::string ExtraField;
  std::string FileComment;

  bool Encrypted() const { return (Flag & 1) != 0; }
};

enum class TZipCompression : uint16_t { zcStored = 0, zcDeflate = 8 };
enum class TZipMode { zmClosed, zmRead, zmWrite };
enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

// The three keys of the traditional encryption.
class TCryptor {
public:
  // The keys' initial values, then one update per byte of the password
  // (taken in Windows-1252, as the ERP's programs give it).
  void Start(const std::string& password);
  void DecodeByte(uint8_t& value);
  void EncodeByte(uint8_t& value);

private:
  uint8_t KeyStreamByte() const;
  void UpdateKeys(uint8_t plain);
  uint32_t keys_[3] = {0, 0, 0};
};

// A member's data seen through the cipher, on the archive's stream. The
// base refuses reading, writing and every seek but asking the position.
class TCryptStream {
public:
  virtual ~TCryptStream() = default;
  TCryptStream(const TCryptStream&) = delete;
  TCryptStream& operator=(const TCryptStream&) = delete;

  virtual size_t Read(void* buffer, size_t count);
  virtual size_t Write(const void* buffer, size_t count);
  // Answers the underlying stream's position.
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin);

protected:
  TCryptStream(std::iostream& stream, const TZipHeader& header, const std::string& password);
  // Raises EZipNoPassword for an empty password, notes where the member's
  // data starts, starts the keys and handles the 12-byte encryption header.
  void Begin();
  virtual void ProcessHeader() = 0;

  std::iostream& stream_;
  TZipHeader header_;
  std::string password_;
  TCryptor cryptor_;
  int64_t start_ = 0;
};

// Reads a member sequentially: a move forward reads and discards, a move
// backward starts again at the member's first encrypted byte.
class TDecryptStream : public TCryptStream {
public:
  // Raises EZipNoPassword or, when the check byte does not match,
  // EZipInvalidPassword.
  TDecryptStream(std::iostream& source, const TZipHeader& header, const std::string& password);
  size_t Read(void* buffer, size_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;

protected:
  void ProcessHeader() override;

private:
  int64_t encryptedSize_ = 0;
  int64_t consumed_ = 0;  // encrypted bytes read after the header
};

// Writes a member's compressed data encrypted, after the encryption header.
class TEncryptStream : public TCryptStream {
public:
  TEncryptStream(std::iostream& target, const TZipHeader& header, const std::string& password);
  size_t Write(const void* buffer, size_t count) override;

protected:
  void ProcessHeader() override;
};

// Collects a member's plain data; Finish deflates it encrypted into the
// target and sets the encrypted flag in the header it shares with the writer.
class TEncryptedZCompressionStream {
public:
  TEncryptedZCompressionStream(std::iostream& target, TZipHeader& header, std::string password);
  void Write(const void* buffer, size_t count);
  void Finish();

private:
  std::iostream& target_;
  TZipHeader& header_;
  std::string password_;
  std::string data_;
};

// Reader and writer of one archive file.
class TEncryptedZipFile {
public:
  explicit TEncryptedZipFile(std::string password = {});
  ~TEncryptedZipFile();  // closes (a write that fails there is lost: call Close)
  TEncryptedZipFile(const TEncryptedZipFile&) = delete;
  TEncryptedZipFile& operator=(const TEncryptedZipFile&) = delete;

  // True for an archive object whose password is not empty.
  static bool HasPassword(const TEncryptedZipFile* zipFile);
  const std::string& Password() const { return password_; }

  // Read: the file must exist and be a zip archive. Write: a new archive
  // (an existing file is replaced). Raises EZipException.
  void Open(const std::string& fileName, TZipMode mode);
  // Writing: writes the central directory and the end record.
  void Close();
  TZipMode Mode() const { return mode_; }

  int FileCount() const { return static_cast<int>(files_.size()); }
  std::vector<std::string> FileNames() const;
  int IndexOf(const std::string& name) const;  // -1 when absent
  const TZipHeader& FileInfo(int index) const;

  // The member's bytes (inflated and decrypted as it says); a member that is
  // not there raises EZipException. So does one whose data would run past the
  // end of the file, or that inflates to more or fewer bytes than it declares:
  // memory is taken a chunk at a time as output is made, never for the size
  // an archive merely claims.
  std::string Read(const std::string& name);
  std::string Read(int index);
  // Writes the member into the folder, under its archived sub-folders or
  // under its bare name. Names that are absolute or climb out of the folder
  // ("..") are refused.
  void Extract(const std::string& name, const std::string& folder, bool createSubFolders = true);

  void Add(const std::string& data, const std::string& archivedName,
           TZipCompression compression = TZipCompression::zcDeflate);
  void AddFile(const std::string& fileName, const std::string& archivedName = {},
               TZipCompression compression = TZipCompression::zcDeflate);

private:
  void ReadCentralDirectory();
  int64_t DataOffset(const TZipHeader& header);
  void RequireMode(TZipMode mode) const;

  std::string password_;
  TZipMode mode_ = TZipMode::zmClosed;
  std::string fileName_;
  std::unique_ptr<std::fstream> stream_;
  std::vector<TZipHeader> files_;
};
