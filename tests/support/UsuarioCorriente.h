#pragma once
#include <sys/fsuid.h>
#include <unistd.h>

namespace testing_support {

// While it lives, this thread's file permissions are checked as an ordinary
// user's ("nobody"), so that a folder of mode 0 cannot be read even when the
// tests run as root, whose right to read any folder would pass over the
// mode. For another user it changes nothing. Keep its life to the one call
// that reads the folder: the tests' own files are root's, many of them for
// root alone.
class UsuarioCorriente {
public:
  UsuarioCorriente() : root_(::geteuid() == 0) {
    if (!root_) return;
    grupo_ = static_cast<gid_t>(::setfsgid(kNobody));  // root's group would still read root's
    usuario_ = static_cast<uid_t>(::setfsuid(kNobody));
  }
  ~UsuarioCorriente() {
    if (!root_) return;
    ::setfsuid(usuario_);
    ::setfsgid(grupo_);
  }
  UsuarioCorriente(const UsuarioCorriente&) = delete;
  UsuarioCorriente& operator=(const UsuarioCorriente&) = delete;

private:
  static constexpr uid_t kNobody = 65534;
  bool root_;
  uid_t usuario_ = 0;
  gid_t grupo_ = 0;
};

}  // namespace testing_support
