/*
 * Reads and writes zip archives whose deflated members may be encrypted with the traditional
 * three-key stream cipher, using zlib for deflate and for the member CRC. In read mode, Open loads
 * every central-directory entry into files_. Read then follows an entry to its local header to
 * find the data, and inflates it straight from the file or through a TDecryptStream. That stream
 * decodes the 12-byte encryption header and checks it before decoding the rest byte by byte. In
 * write mode, Add builds each member body in memory, through TEncryptedZCompressionStream and
 * TEncryptStream when a password is set. It appends the local header and body and keeps the
 * header, and Close appends the central directory and end record, so an archive is complete only
 * after Close. TCryptor holds the key state, and the hand-built CRC table serves only its key
 * updates.
 */
#include "config/uEncryptedZipFile.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/core/Encoding.h"

namespace fs = std::filesystem;

namespace {

// Record signatures, read and written little-endian through Get32 and Put32.
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kEndSignature = 0x06054b50;
// Sizes of the fixed parts of the local header, the central-directory entry and the end record;
// names, extras and comments follow them.
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kEndRecordSize = 22;
// Bytes that precede every encrypted member's data; they count in CompressedSize.
constexpr size_t kEncryptionHeaderSize = 12;
// Read and write buffer sizes for inflating, for discarding while seeking and for encrypting.
constexpr size_t kReadChunk = 61440;
constexpr size_t kWriteChunk = 65536;
constexpr uint16_t kFlagEncrypted = 1u << 0;
constexpr uint16_t kFlagDataDescriptor = 1u << 3;
constexpr uint16_t kFlagUtf8Name = 1u << 11;

// The CRC-32 table of the application note (also zlib's polynomial).
const std::array<uint32_t, 256>& CrcTable() {
  // Built once, on the first call, by a function-local static; later calls only return it.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      // Eight steps of the reflected CRC: shift right, and xor the polynomial when the dropped bit
      // was 1. For example, entry 0x80 shifts seven times down to 1, and the last step gives
      // 0xEDB88320.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

// One table step of the running CRC without the initial or final inversion; the cipher keys keep
// the running value themselves.
uint32_t CrcByte(uint32_t crc, uint8_t value) {
  return (crc >> 8) ^ CrcTable()[(crc ^ value) & 0xFF];
}

uint32_t Crc32Of(const std::string& data) {
  // zlib's length parameter is a uInt, so the data goes in pieces of at most 2^30 bytes. Empty
  // data returns the initial CRC unchanged.
  uLong crc = crc32(0L, Z_NULL, 0);
  size_t done = 0;
  while (done < data.size()) {
    const size_t part = std::min<size_t>(data.size() - done, 1u << 30);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data() + done), static_cast<uInt>(part));
    done += part;
  }
  return static_cast<uint32_t>(crc);
}

// Little-endian. Bytes 0x34 0x12 give 0x1234, and the uint8_t casts keep a negative char from
// sign-extending into the high bits.
uint16_t Get16(const char* p) {
  return static_cast<uint16_t>(static_cast<uint8_t>(p[0]) | (static_cast<uint8_t>(p[1]) << 8));
}

uint32_t Get32(const char* p) {
  return static_cast<uint32_t>(Get16(p)) | (static_cast<uint32_t>(Get16(p + 2)) << 16);
}

// Low byte first, and Put32 writes its low half first, so 0x11223344 comes out as 44 33 22 11.
void Put16(std::string& out, uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

void Put32(std::string& out, uint32_t value) {
  Put16(out, static_cast<uint16_t>(value & 0xFFFF));
  Put16(out, static_cast<uint16_t>(value >> 16));
}

// A short read throws, but it leaves the stream's fail bit set, so code that reuses the stream
// calls clear() before seeking again.
void ReadExact(std::istream& in, char* buffer, size_t count, const char* what) {
  in.read(buffer, static_cast<std::streamsize>(count));
  if (static_cast<size_t>(in.gcount()) != count)
    throw EZipException(std::string("Corrupted zip file: ") + what);
}

std::string ReadText(std::istream& in, size_t count) {
  std::string text(count, '\0');
  // A zero count reads nothing and returns an empty string.
  if (count > 0) ReadExact(in, text.data(), count, "truncated header");
  return text;
}

void WriteAll(std::ostream& out, const std::string& data) {
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  // Checks the stream state after the write, so an error set earlier on the same stream also
  // throws here.
  if (!out) throw EZipException("Error writing zip file");
}

// The password as the ERP's programs encrypt with it: its Windows-1252 bytes.
std::string PasswordBytes(const std::string& password) {
  std::string bytes;
  // When the text cannot be converted, its UTF-8 bytes are used as they are.
  return TryUtf8ToWin1252(password, bytes) ? bytes : password;
}

// A member name that would land outside the target folder is refused.
std::string SafeRelativeName(const std::string& name) {
  std::string relative = name;
  // Backslashes become slashes first, so "..\x" is caught as "../x". "C:/x" fails the drive test
  // and "/x" the absolute test. A trailing slash is kept, which Extract reads as a folder entry.
  std::replace(relative.begin(), relative.end(), '\\', '/');
  const bool absolute = !relative.empty() && relative[0] == '/';
  const bool drive = relative.size() >= 2 && relative[1] == ':';
  bool climbs = false;
  std::stringstream parts(relative);
  // Only a whole ".." part counts; "a..b" and empty parts from "a//b" pass.
  for (std::string part; std::getline(parts, part, '/');) climbs = climbs || part == "..";
  if (relative.empty() || absolute || drive || climbs)
    throw EZipException("Invalid file name in zip file: " + name);
  return relative;
}

// Inflates a raw deflate stream handed over in pieces by `next` (which
// answers 0 at the end of the member's data). The declared size is the
// archive's word, not a fact: memory grows with the output actually made, and
// output past the declared size (a deflate bomb) is refused at once.
template <typename NextChunk>
std::string Inflate(NextChunk next, size_t expectedSize, const std::string& name) {
  z_stream z{};
  // Negative window bits select a raw deflate stream with no zlib header, as zip members hold.
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) throw EZipException("Decompression error");
  // inflateEnd runs on every exit, including each throw below.
  struct End {
    z_stream& z;
    ~End() { inflateEnd(&z); }
  } end{z};
  std::string out;
  // Capped at one chunk, so a claimed 4 GB takes no memory up front.
  out.reserve(std::min(expectedSize, kWriteChunk));
  std::vector<char> in(kReadChunk);
  std::vector<char> buffer(kWriteChunk);
  int result = Z_OK;
  while (result != Z_STREAM_END) {
    // New input is fetched only once zlib has used up the previous piece. A 0 from next before the
    // stream's end means the member's data ran out.
    if (z.avail_in == 0) {
      const size_t got = next(in.data(), in.size());
      if (got == 0) throw EZipException("Decompression error: unexpected end of data");
      z.next_in = reinterpret_cast<Bytef*>(in.data());
      z.avail_in = static_cast<uInt>(got);
    }
    z.next_out = reinterpret_cast<Bytef*>(buffer.data());
    z.avail_out = static_cast<uInt>(buffer.size());
    result = inflate(&z, Z_NO_FLUSH);
    if (result != Z_OK && result != Z_STREAM_END)
      throw EZipException("Decompression error: data error");
    const size_t produced = buffer.size() - z.avail_out;
    // Written as a subtraction that cannot underflow, since out never passes expectedSize. With
    // 100 expected, 90 held and 20 produced, 20 > 10 is refused.
    if (produced > expectedSize - out.size())
      throw EZipException("Corrupted zip file: " + name + " is larger than its declared size");
    out.append(buffer.data(), produced);
  }
  if (out.size() != expectedSize)
    throw EZipException("Corrupted zip file: " + name + " is smaller than its declared size");
  return out;
}

std::string Deflate(const std::string& data) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK)
    throw EZipException("Compression error");
  // deflateBound is large enough for the whole output, so a single Z_FINISH call can finish the
  // stream; the string is then cut to the bytes actually produced.
  std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&z, Z_FINISH);
  out.resize(out.size() - z.avail_out);
  // The stream is freed before the result is checked, so a failure does not leak it.
  deflateEnd(&z);
  if (result != Z_STREAM_END) throw EZipException("Compression error");
  return out;
}

void DosDateTime(uint16_t& time, uint16_t& date) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // DOS time keeps seconds halved. 14:30:47 gives (14<<11)|(30<<5)|23 = 29655.
  time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  // The year counts from 1980 (tm_year 80), and earlier years clamp to 0. The month is stored as 1
  // to 12.
  date = static_cast<uint16_t>(((std::max(local.tm_year, 80) - 80) << 9) |
                               ((local.tm_mon + 1) << 5) | local.tm_mday);
}

bool IsAscii(const std::string& text) {
  // Decides in Add whether the name gets the UTF-8 flag.
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<uint8_t>(c) < 0x80; });
}

}  // namespace

// ---------------------------------------------------------------- TCryptor

void TCryptor::Start(const std::string& password) {
  // Resetting the keys and replaying the password always gives the same keystream, which is what
  // lets TDecryptStream::Seek start over.
  keys_[0] = 0x12345678u;
  keys_[1] = 0x23456789u;
  keys_[2] = 0x34567890u;
  for (char c : PasswordBytes(password)) UpdateKeys(static_cast<uint8_t>(c));
}

uint8_t TCryptor::KeyStreamByte() const {
  // Depends only on key 2: its low 16 bits with bit 1 set, multiplied by the same value xor 1,
  // taking bits 8 to 15. It does not advance the keys.
  const uint16_t temp = static_cast<uint16_t>(keys_[2] | 2);
  return static_cast<uint8_t>((static_cast<uint32_t>(temp) * (temp ^ 1u)) >> 8);
}

void TCryptor::UpdateKeys(uint8_t plain) {
  keys_[0] = CrcByte(keys_[0], plain);
  // Unsigned arithmetic wraps mod 2^32. Key 1 takes in key 0's low byte, and key 2 then takes in
  // key 1's top byte.
  keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
  keys_[2] = CrcByte(keys_[2], static_cast<uint8_t>(keys_[1] >> 24));
}

void TCryptor::DecodeByte(uint8_t& value) {
  // Decoding and encoding both update with the plain byte, so a reader replaying the writer's
  // bytes stays in step with it.
  value ^= KeyStreamByte();
  UpdateKeys(value);
}

void TCryptor::EncodeByte(uint8_t& value) {
  // The key byte is taken before the update, since the update must see the plain byte.
  const uint8_t key = KeyStreamByte();
  UpdateKeys(value);
  value ^= key;
}

// ------------------------------------------------------------ TCryptStream

TCryptStream::TCryptStream(std::iostream& stream, const TZipHeader& header,
                           const std::string& password)
    : stream_(stream), header_(header), password_(password) {}

void TCryptStream::Begin() {
  if (password_.empty()) throw EZipNoPassword();
  // The position at the call must be the first byte of the encryption header. Seek returns here to
  // start over.
  start_ = static_cast<int64_t>(stream_.tellg());
  cryptor_.Start(password_);
  ProcessHeader();
}

size_t TCryptStream::Read(void*, size_t) { throw EZipInvalidOperation(); }
size_t TCryptStream::Write(const void*, size_t) { throw EZipInvalidOperation(); }

// Only (0, soCurrent) is allowed; it reports the position without moving.
int64_t TCryptStream::Seek(int64_t offset, TSeekOrigin origin) {
  if (offset != 0 || origin != TSeekOrigin::soCurrent) throw EZipInvalidOperation();
  return static_cast<int64_t>(stream_.tellg());
}

// ---------------------------------------------------------- TDecryptStream

TDecryptStream::TDecryptStream(std::iostream& source, const TZipHeader& header,
                               const std::string& password)
    : TCryptStream(source, header, password) {
  // Begin is called from the derived constructor, so ProcessHeader reaches this class's override.
  Begin();
}

void TDecryptStream::ProcessHeader() {
  // For example, a CompressedSize of 112 leaves 100 encrypted data bytes. consumed_ is reset here,
  // so a restart from Seek counts from zero again.
  encryptedSize_ =
      static_cast<int64_t>(header_.CompressedSize) - static_cast<int64_t>(kEncryptionHeaderSize);
  if (encryptedSize_ < 0) throw EZipException("Corrupted zip file: encrypted member too short");
  consumed_ = 0;
  char head[kEncryptionHeaderSize];
  ReadExact(stream_, head, sizeof head, "encryption header");
  // All 12 bytes are decoded so the keys move past the header; only the last byte is compared.
  for (char& c : head) {
    uint8_t b = static_cast<uint8_t>(c);
    cryptor_.DecodeByte(b);
    c = static_cast<char>(b);
  }
  const auto check = static_cast<uint8_t>(head[kEncryptionHeaderSize - 1]);
  // A member written with a data descriptor (flag bit 3) may be checked
  // against its modification time instead of its CRC: the standard zip
  // program does so, since it encrypts before the CRC is known.
  const bool crcMatches = check == static_cast<uint8_t>(header_.CRC32 >> 24);
  const bool timeMatches = (header_.Flag & kFlagDataDescriptor) != 0 &&
                           check == static_cast<uint8_t>(header_.ModifiedTime >> 8);
  if (!crcMatches && !timeMatches) throw EZipInvalidPassword();
}

size_t TDecryptStream::Read(void* buffer, size_t count) {
  // Reads stop at the member's end; a short read from the stream returns fewer bytes, and 0 means
  // the end.
  const auto left = static_cast<size_t>(encryptedSize_ - consumed_);
  count = std::min(count, left);
  if (count == 0) return 0;
  stream_.read(static_cast<char*>(buffer), static_cast<std::streamsize>(count));
  const auto got = static_cast<size_t>(stream_.gcount());
  auto* bytes = static_cast<uint8_t*>(buffer);
  for (size_t i = 0; i < got; ++i) cryptor_.DecodeByte(bytes[i]);
  consumed_ += static_cast<int64_t>(got);
  return got;
}

int64_t TDecryptStream::Seek(int64_t offset, TSeekOrigin origin) {
  // Positions are absolute stream offsets; soBeginning takes offset as it is. With start_ 1000 and
  // 50 bytes read, current is 1062, and (30, soCurrent) reads and discards 30 more.
  const int64_t dataStart = start_ + static_cast<int64_t>(kEncryptionHeaderSize);
  const int64_t current = dataStart + consumed_;
  int64_t target = current;
  switch (origin) {
    case TSeekOrigin::soBeginning:
      target = offset;
      break;
    case TSeekOrigin::soCurrent:
      target = current + offset;
      break;
    case TSeekOrigin::soEnd:
      target = dataStart + encryptedSize_ + offset;
      break;
  }
  if (target < current) {
    // The cipher runs one way only: start again from the member's start.
    stream_.clear();
    stream_.seekg(start_);
    cryptor_.Start(password_);
    ProcessHeader();
  }
  std::vector<char> discard(kReadChunk);
  // Stops early at the member's end, so the returned position can fall short of the target.
  while (dataStart + consumed_ < target) {
    const auto want =
        static_cast<size_t>(std::min<int64_t>(target - dataStart - consumed_, kReadChunk));
    if (Read(discard.data(), want) == 0) break;
  }
  return static_cast<int64_t>(stream_.tellg());
}

// ---------------------------------------------------------- TEncryptStream

TEncryptStream::TEncryptStream(std::iostream& target, const TZipHeader& header,
                               const std::string& password)
    : TCryptStream(target, header, password) {
  // Construction writes the header at once, so the target must already sit where the member's data
  // goes and header.CRC32 must be final.
  Begin();
}

void TEncryptStream::ProcessHeader() {
  // Seeded once per process; eleven random bytes are followed by the CRC's top byte, which the
  // reader checks.
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<int> byte(0, 255);
  std::string head(kEncryptionHeaderSize, '\0');
  for (size_t i = 0; i + 1 < kEncryptionHeaderSize; ++i)
    head[i] = static_cast<char>(byte(generator));
  head[kEncryptionHeaderSize - 1] = static_cast<char>(header_.CRC32 >> 24);
  // Goes through Write, so the header is encrypted too and advances the keys.
  Write(head.data(), head.size());
}

size_t TEncryptStream::Write(const void* buffer, size_t count) {
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  std::string chunk;
  size_t written = 0;
  while (written < count) {
    // Each piece is copied, encoded and written, leaving the caller's buffer untouched.
    const size_t part = std::min(count - written, kWriteChunk);
    chunk.assign(reinterpret_cast<const char*>(bytes + written), part);
    for (char& c : chunk) {
      uint8_t b = static_cast<uint8_t>(c);
      cryptor_.EncodeByte(b);
      c = static_cast<char>(b);
    }
    WriteAll(stream_, chunk);
    written += part;
  }
  return written;
}

// -------------------------------------------- TEncryptedZCompressionStream

TEncryptedZCompressionStream::TEncryptedZCompressionStream(std::iostream& target,
                                                           TZipHeader& header, std::string password)
    : target_(target), header_(header), password_(std::move(password)) {}

void TEncryptedZCompressionStream::Write(const void* buffer, size_t count) {
  // Only collects the data; nothing reaches the target before Finish.
  data_.append(static_cast<const char*>(buffer), count);
}

void TEncryptedZCompressionStream::Finish() {
  // Flag and CRC are set before the cipher is built, because its constructor copies the header and
  // writes the CRC check byte. The caller's header sees both through the reference, but
  // CompressedSize is left for the caller.
  header_.Flag |= kFlagEncrypted;
  header_.CRC32 = Crc32Of(data_);
  TEncryptStream cipher(target_, header_, password_);
  const std::string compressed = Deflate(data_);
  cipher.Write(compressed.data(), compressed.size());
}

// -------------------------------------------------------- TEncryptedZipFile

TEncryptedZipFile::TEncryptedZipFile(std::string password) : password_(std::move(password)) {}

TEncryptedZipFile::~TEncryptedZipFile() {
  try {
    // Exceptions are swallowed, so a failed write of the directory goes unreported here.
    Close();
  } catch (...) {
  }
}

bool TEncryptedZipFile::HasPassword(const TEncryptedZipFile* zipFile) {
  // Null counts as having no password.
  return zipFile != nullptr && !zipFile->password_.empty();
}

void TEncryptedZipFile::Open(const std::string& fileName, TZipMode mode) {
  // Close finishes a pending write from files_ before the list is cleared.
  Close();
  files_.clear();
  if (mode == TZipMode::zmClosed) return;
  const auto flags = mode == TZipMode::zmRead
                         ? std::ios::in | std::ios::binary
                         : std::ios::in | std::ios::out | std::ios::trunc | std::ios::binary;
  auto stream = std::make_unique<std::fstream>(fileName, flags);
  if (!stream->is_open()) throw EZipException("Cannot open zip file " + fileName);
  stream_ = std::move(stream);
  fileName_ = fileName;
  mode_ = mode;
  if (mode == TZipMode::zmRead) {
    try {
      // On a bad directory the stream is dropped and the object left closed, then the error is
      // passed on.
      ReadCentralDirectory();
    } catch (...) {
      stream_.reset();
      mode_ = TZipMode::zmClosed;
      throw;
    }
  }
}

void TEncryptedZipFile::Close() {
  if (mode_ == TZipMode::zmWrite && stream_) {
    std::fstream& out = *stream_;
    // Marked closed before writing, so if a step below throws, the destructor's Close does not try
    // to write the directory again.
    mode_ = TZipMode::zmClosed;
    // The directory goes after the last member, at the current end of the file.
    out.seekp(0, std::ios::end);
    const auto directoryStart = static_cast<uint64_t>(out.tellp());
    std::string directory;
    for (const TZipHeader& h : files_) {
      Put32(directory, kCentralSignature);
      Put16(directory, h.MadeByVersion);
      Put16(directory, h.RequiredVersion);
      Put16(directory, h.Flag);
      Put16(directory, h.CompressionMethod);
      Put16(directory, h.ModifiedTime);
      Put16(directory, h.ModifiedDate);
      Put32(directory, h.CRC32);
      Put32(directory, h.CompressedSize);
      Put32(directory, h.UncompressedSize);
      Put16(directory, static_cast<uint16_t>(h.FileName.size()));
      Put16(directory, static_cast<uint16_t>(h.ExtraField.size()));
      Put16(directory, static_cast<uint16_t>(h.FileComment.size()));
      Put16(directory, h.DiskNumberStart);
      Put16(directory, h.InternalAttributes);
      Put32(directory, h.ExternalAttributes);
      Put32(directory, h.LocalHeaderOffset);
      directory += h.FileName + h.ExtraField + h.FileComment;
    }
    // The end record holds 32-bit offsets and sizes and a 16-bit entry count.
    if (directoryStart + directory.size() > 0xFFFFFFFFu || files_.size() > 0xFFFF)
      throw EZipException("Zip file too large");
    std::string end;
    Put32(end, kEndSignature);
    // Disk numbers 0, entries on this disk and in total, directory size and offset, and an empty
    // comment.
    Put16(end, 0);
    Put16(end, 0);
    Put16(end, static_cast<uint16_t>(files_.size()));
    Put16(end, static_cast<uint16_t>(files_.size()));
    Put32(end, static_cast<uint32_t>(directory.size()));
    Put32(end, static_cast<uint32_t>(directoryStart));
    Put16(end, 0);
    WriteAll(out, directory + end);
    // The fail state is read after close, so errors from the final flush are caught too.
    out.close();
    const bool failed = out.fail();
    stream_.reset();
    if (failed) throw EZipException("Error writing zip file " + fileName_);
  }
  stream_.reset();
  mode_ = TZipMode::zmClosed;
}

void TEncryptedZipFile::RequireMode(TZipMode mode) const {
  if (mode_ != mode)
    throw EZipException(mode == TZipMode::zmRead ? "Zip file not open for reading"
                                                 : "Zip file not open for writing");
}

void TEncryptedZipFile::ReadCentralDirectory() {
  std::fstream& in = *stream_;
  in.seekg(0, std::ios::end);
  const auto size = static_cast<int64_t>(in.tellg());
  if (size < static_cast<int64_t>(kEndRecordSize)) throw EZipException("Invalid zip file");
  // The end record lies in the last 22 bytes plus at most a 64 KiB comment.
  const int64_t tail = std::min<int64_t>(size, kEndRecordSize + 0xFFFF);
  std::string buffer(static_cast<size_t>(tail), '\0');
  in.seekg(size - tail);
  ReadExact(in, buffer.data(), buffer.size(), "end record");
  int64_t at = -1;
  for (int64_t i = tail - static_cast<int64_t>(kEndRecordSize); i >= 0; --i) {
    if (Get32(buffer.data() + i) == kEndSignature) {
      at = i;
      break;
    }
  }
  if (at < 0) throw EZipException("Invalid zip file");
  const char* end = buffer.data() + at;
  const uint16_t entries = Get16(end + 10);
  const uint32_t directorySize = Get32(end + 12);
  const uint32_t directoryOffset = Get32(end + 16);
  // Both disk numbers must be zero and the two entry counts equal.
  if (Get16(end + 4) != 0 || Get16(end + 6) != 0 || entries != Get16(end + 8))
    throw EZipException("Multi-disk zip files are not supported");
  // These saturated values mark an archive that keeps its real values in Zip64 records.
  if (directoryOffset == 0xFFFFFFFFu || entries == 0xFFFF)
    throw EZipException("Zip64 files are not supported");
  // The directory must lie inside the file, and each entry needs at least 46 bytes, so 3 entries
  // need at least 138.
  if (static_cast<int64_t>(directoryOffset) + directorySize > size ||
      static_cast<int64_t>(entries) * static_cast<int64_t>(kCentralHeaderSize) > directorySize)
    throw EZipException("Corrupted zip file: central directory");

  in.seekg(directoryOffset);
  for (int i = 0; i < entries; ++i) {
    char fixed[kCentralHeaderSize];
    ReadExact(in, fixed, sizeof fixed, "central directory");
    if (Get32(fixed) != kCentralSignature)
      throw EZipException("Corrupted zip file: central directory");
    TZipHeader h;
    h.MadeByVersion = Get16(fixed + 4);
    h.RequiredVersion = Get16(fixed + 6);
    h.Flag = Get16(fixed + 8);
    h.CompressionMethod = Get16(fixed + 10);
    h.ModifiedTime = Get16(fixed + 12);
    h.ModifiedDate = Get16(fixed + 14);
    h.CRC32 = Get32(fixed + 16);
    h.CompressedSize = Get32(fixed + 20);
    h.UncompressedSize = Get32(fixed + 24);
    const uint16_t nameLength = Get16(fixed + 28);
    const uint16_t extraLength = Get16(fixed + 30);
    const uint16_t commentLength = Get16(fixed + 32);
    h.DiskNumberStart = Get16(fixed + 34);
    h.InternalAttributes = Get16(fixed + 36);
    h.ExternalAttributes = Get32(fixed + 38);
    h.LocalHeaderOffset = Get32(fixed + 42);
    // Name, extra field and comment follow the fixed part in that order; a short file throws from
    // ReadExact.
    h.FileName = ReadText(in, nameLength);
    h.ExtraField = ReadText(in, extraLength);
    h.FileComment = ReadText(in, commentLength);
    files_.push_back(std::move(h));
  }
}

std::vector<std::string> TEncryptedZipFile::FileNames() const {
  std::vector<std::string> names;
  for (const TZipHeader& h : files_) names.push_back(h.FileName);
  return names;
}

int TEncryptedZipFile::IndexOf(const std::string& name) const {
  for (size_t i = 0; i < files_.size(); ++i)
    if (files_[i].FileName == name) return static_cast<int>(i);
  return -1;
}

const TZipHeader& TEncryptedZipFile::FileInfo(int index) const {
  if (index < 0 || index >= FileCount()) throw EZipException("File index out of range");
  return files_[static_cast<size_t>(index)];
}

int64_t TEncryptedZipFile::DataOffset(const TZipHeader& header) {
  std::fstream& in = *stream_;
  // A previous short read may have left the stream failed.
  in.clear();
  in.seekg(header.LocalHeaderOffset);
  char fixed[kLocalHeaderSize];
  ReadExact(in, fixed, sizeof fixed, "local header");
  if (Get32(fixed) != kLocalSignature) throw EZipException("Corrupted zip file: local header");
  // The local header's own name and extra lengths: they may differ from the
  // central directory's.
  return static_cast<int64_t>(header.LocalHeaderOffset) + static_cast<int64_t>(kLocalHeaderSize) +
         Get16(fixed + 26) + Get16(fixed + 28);
}

std::string TEncryptedZipFile::Read(const std::string& name) {
  const int index = IndexOf(name);
  if (index < 0) throw EZipException("File \"" + name + "\" not found in zip file");
  return Read(index);
}

std::string TEncryptedZipFile::Read(int index) {
  RequireMode(TZipMode::zmRead);
  // Copied, and range-checked by FileInfo.
  const TZipHeader header = FileInfo(index);
  std::fstream& in = *stream_;
  in.clear();
  // The file size is measured before DataOffset moves the read position.
  in.seekg(0, std::ios::end);
  const auto fileSize = static_cast<int64_t>(in.tellg());
  const int64_t dataOffset = DataOffset(header);
  // Sizes written in the archive are checked against the file before any
  // memory is taken for them: a few bytes claiming 4 GB are refused here.
  if (dataOffset + static_cast<int64_t>(header.CompressedSize) > fileSize)
    throw EZipException("Corrupted zip file: " + header.FileName +
                        " runs past the end of the file");
  in.clear();
  in.seekg(dataOffset);

  if (header.CompressionMethod == static_cast<uint16_t>(TZipCompression::zcStored)) {
    // Stored members come out as they lie, also when they are encrypted.
    std::string data = ReadText(in, header.CompressedSize);
    // Only an unencrypted stored member has its CRC checked.
    if (!header.Encrypted() && Crc32Of(data) != header.CRC32)
      throw EZipException("CRC error in " + header.FileName);
    return data;
  }
  if (header.CompressionMethod != static_cast<uint16_t>(TZipCompression::zcDeflate))
    throw EZipException("Unsupported compression method in " + header.FileName);

  std::string data;
  if (header.Encrypted()) {
    // Built at dataOffset; its constructor reads and checks the encryption header, and may throw
    // EZipNoPassword or EZipInvalidPassword. Its reads stop after CompressedSize minus 12 bytes.
    TDecryptStream source(in, header, password_);
    data = Inflate([&](char* buffer, size_t count) { return source.Read(buffer, count); },
                   header.UncompressedSize, header.FileName);
  } else {
    size_t left = header.CompressedSize;
    data = Inflate(
        [&](char* buffer, size_t count) {
          // Limits reads to CompressedSize; 0 comes back once that is used up or the file ends.
          count = std::min(count, left);
          in.read(buffer, static_cast<std::streamsize>(count));
          const auto got = static_cast<size_t>(in.gcount());
          left -= got;
          return got;
        },
        header.UncompressedSize, header.FileName);
  }
  // A wrong password passes the check byte about once in 256 tries; the
  // CRC keeps its garbage from coming out as the member.
  if (Crc32Of(data) != header.CRC32) throw EZipException("CRC error in " + header.FileName);
  return data;
}

void TEncryptedZipFile::Extract(const std::string& name, const std::string& folder,
                                bool createSubFolders) {
  // The name is checked before any data is read; Read then looks the member up by the unchanged
  // name.
  const std::string relative = SafeRelativeName(name);
  const std::string data = Read(name);
  fs::path target =
      fs::path(folder) / (createSubFolders ? fs::path(relative) : fs::path(relative).filename());
  if (relative.back() == '/') {  // a folder entry
    // Without sub-folders, a folder entry writes nothing.
    if (createSubFolders) fs::create_directories(target);
    return;
  }
  if (target.has_parent_path()) fs::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  out.close();
  // Checked after close, so flush errors are reported too.
  if (!out) throw EZipException("Cannot write " + target.string());
}

void TEncryptedZipFile::Add(const std::string& data, const std::string& archivedName,
                            TZipCompression compression) {
  RequireMode(TZipMode::zmWrite);
  if (archivedName.empty()) throw EZipException("Empty file name");
  if (data.size() > 0xFFFFFFF0u) throw EZipException("File too large for a zip file");
  TZipHeader h;
  h.CompressionMethod = static_cast<uint16_t>(compression);
  h.FileName = archivedName;
  // Any byte at 0x80 or above marks the name as UTF-8.
  if (!IsAscii(archivedName)) h.Flag |= kFlagUtf8Name;
  DosDateTime(h.ModifiedTime, h.ModifiedDate);
  h.UncompressedSize = static_cast<uint32_t>(data.size());

  std::string body;
  // Only deflated members are encrypted; stored ones are written plain even when a password is
  // set.
  if (compression == TZipCompression::zcDeflate && HasPassword(this)) {
    std::stringstream encrypted(std::ios::in | std::ios::out | std::ios::binary);
    TEncryptedZCompressionStream collector(encrypted, h, password_);
    collector.Write(data.data(), data.size());
    collector.Finish();
    // The body holds the 12-byte encryption header plus the deflated data, so CompressedSize
    // counts both.
    body = encrypted.str();
  } else {
    h.CRC32 = Crc32Of(data);
    body = compression == TZipCompression::zcDeflate ? Deflate(data) : data;
  }
  h.CompressedSize = static_cast<uint32_t>(body.size());

  std::fstream& out = *stream_;
  out.seekp(0, std::ios::end);
  const auto offset = static_cast<uint64_t>(out.tellp());
  // The local header offset is 32 bits. The check covers this member's header, name and body, so
  // the next member's offset also fits.
  if (offset + kLocalHeaderSize + h.FileName.size() + body.size() > 0xFFFFFFFFu)
    throw EZipException("Zip file too large");
  h.LocalHeaderOffset = static_cast<uint32_t>(offset);
  std::string local;
  Put32(local, kLocalSignature);
  Put16(local, h.RequiredVersion);
  Put16(local, h.Flag);
  Put16(local, h.CompressionMethod);
  Put16(local, h.ModifiedTime);
  Put16(local, h.ModifiedDate);
  Put32(local, h.CRC32);
  Put32(local, h.CompressedSize);
  Put32(local, h.UncompressedSize);
  Put16(local, static_cast<uint16_t>(h.FileName.size()));
  // New members have no extra field, so its length is 0.
  Put16(local, 0);
  local += h.FileName;
  WriteAll(out, local);
  WriteAll(out, body);
  // Kept for the central directory that Close writes.
  files_.push_back(std::move(h));
}

void TEncryptedZipFile::AddFile(const std::string& fileName, const std::string& archivedName,
                                TZipCompression compression) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw EZipException("Cannot open " + fileName);
  std::ostringstream data;
  // The whole file is read into memory. With no archived name, its bare file name is used: a path
  // ending in "a.sql" is stored as "a.sql".
  data << in.rdbuf();
  Add(data.str(), archivedName.empty() ? fs::path(fileName).filename().string() : archivedName,
      compression);
}
