#pragma once
#include <string>

// What the host-key question shows the user: the key's SHA-256 fingerprint in
// base64, the form "ssh-keygen -l" prints, so it can be compared with what
// the partner's administrator reads out.
namespace net {

std::string Sha256(const std::string& bytes);  // 32 raw bytes
std::string Base64Encode(const std::string& bytes, bool padding = true);
std::string Base64Decode(const std::string& text);  // stops at the first non-base64 character

}  // namespace net
