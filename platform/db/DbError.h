#pragma once
#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "platform/core/Exception.h"

namespace db {

// Every error of the database layer. Code is Firebird's error code (the first
// gds code of the status vector, e.g. 335544344 for an I/O error); the message
// is the server's text, UTF-8. Script errors also carry the failing statement's
// line in the script (1-based; 0 otherwise).
class DbError : public Exception {
public:
  DbError(int64_t code, const std::string& message, int sqlCode = 0, int line = 0)
      : Exception(message), code_(code), sqlCode_(sqlCode), line_(line) {}
  int64_t Code() const { return code_; }
  int SqlCode() const { return sqlCode_; }
  int Line() const { return line_; }

  // Every gds code of the status vector, in order (Code() is the first):
  // Firebird often leads with a general code ("Dynamic SQL Error") and names
  // the real cause further down.
  const std::vector<int64_t>& Codes() const { return codes_; }
  void SetCodes(std::vector<int64_t> codes) { codes_ = std::move(codes); }
  bool HasCode(int64_t code) const {
    return code == code_ || std::find(codes_.begin(), codes_.end(), code) != codes_.end();
  }
  // A row another transaction holds: what callers retry a few times.
  bool IsLockConflict() const;
  // The key is stored already ("violation of PRIMARY or UNIQUE KEY
  // constraint", "attempt to store duplicate value"): a code proposed from
  // the free ones was taken meanwhile, by another workstation most often.
  bool IsKeyTaken() const;

  // In Spanish, what the server's text leaves out, when the layer knows it;
  // empty otherwise. For a text the database's character set cannot hold
  // ("Cannot transliterate character between character sets"), which
  // parameter (named as its column) carried which character. Callers that
  // show the server's text add this after their own.
  const std::string& Detalle() const { return detalle_; }
  void SetDetalle(std::string detalle) { detalle_ = std::move(detalle); }

private:
  int64_t code_;
  int sqlCode_;
  int line_;
  std::vector<int64_t> codes_;
  std::string detalle_;
};

// Firebird error codes the program tests for.
inline constexpr int64_t isc_io_error_code = 335544344;
inline constexpr int64_t isc_lock_conflict_code = 335544345;
inline constexpr int64_t isc_deadlock_code = 335544336;
inline constexpr int64_t isc_update_conflict_code = 335544451;
inline constexpr int64_t isc_lock_timeout_code = 335544510;
inline constexpr int64_t isc_string_truncation_code = 335544321;
inline constexpr int64_t isc_unique_key_violation_code = 335544665;
inline constexpr int64_t isc_no_dup_code = 335544349;
inline constexpr int64_t isc_transliteration_failed_code = 335544565;

// The detail of an error of this layer (DbError::Detalle); empty for any
// other error, and for one the layer knows nothing more of.
inline std::string DetalleDe(const std::exception& error) {
  const auto* propio = dynamic_cast<const DbError*>(&error);
  return propio != nullptr ? propio->Detalle() : std::string();
}

// `texto` followed by `detalle`, when there is one: a message that carries
// the server's English text says after it, in Spanish, what that leaves out.
// The detail is sentences of its own, so a text that ends without a full
// stop gets one first.
inline std::string ConDetalle(std::string texto, const std::string& detalle) {
  if (detalle.empty()) return texto;
  if (!texto.empty() && texto.back() != ' ' && texto.back() != '\n')
    texto += texto.back() == '.' ? " " : ". ";
  return texto + detalle;
}

inline bool DbError::IsLockConflict() const {
  return HasCode(isc_lock_conflict_code) || HasCode(isc_deadlock_code) ||
         HasCode(isc_update_conflict_code) || HasCode(isc_lock_timeout_code);
}

inline bool DbError::IsKeyTaken() const {
  return HasCode(isc_unique_key_violation_code) || HasCode(isc_no_dup_code);
}

}  // namespace db
