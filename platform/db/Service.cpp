#include "platform/db/Service.h"

#include <ibase.h>

#include "platform/db/DbError.h"
#include "platform/db/detail/Internals.h"

namespace db {

namespace {

std::string AttachBlock(const std::string& user, const std::string& password) {
  std::string spb;
  spb += static_cast<char>(isc_spb_version);
  spb += static_cast<char>(isc_spb_current_version);
  auto add = [&spb](char item, const std::string& value) {
    if (value.size() > 255) throw DbError(0, "Parámetro de servicio demasiado largo");
    spb += item;
    spb += static_cast<char>(value.size());
    spb += value;
  };
  if (!user.empty()) add(isc_spb_user_name, user);
  if (!password.empty()) add(isc_spb_password, password);
  // Paths in the start request travel as UTF-8, as every text of the program.
  spb += static_cast<char>(isc_spb_utf8_filename);
  spb += '\0';
  return spb;
}

struct ServiceHandle {
  isc_svc_handle handle = 0;
  ~ServiceHandle() {
    if (handle == 0) return;
    ISC_STATUS_ARRAY ignored;
    isc_service_detach(ignored, &handle);
  }
};

// Reads one answer of isc_info_svc_line: false when the service has no more
// output. Truncation and "not ready" just mean asking again.
bool ReadLine(const char* buffer, size_t size, std::string& line, bool& gotLine) {
  gotLine = false;
  const char* p = buffer;
  const char* end = buffer + size;
  while (p < end && *p != isc_info_end) {
    const char item = *p++;
    if (item == isc_info_svc_line) {
      if (end - p < 2) return true;
      const auto length = static_cast<size_t>(isc_vax_integer(p, 2));
      p += 2;
      if (length == 0) return false;
      if (static_cast<size_t>(end - p) < length) return true;
      line.assign(p, length);
      gotLine = true;
      p += length;
    } else if (item == isc_info_truncated || item == isc_info_data_not_ready) {
      continue;
    } else {
      break;
    }
  }
  return true;
}

}  // namespace

void Service::Run(const std::function<void(const std::string& line)>& onLine) {
  if (active_) throw DbError(0, "El servicio ya está en marcha");
  struct ActiveFlag {
    bool& flag;
    explicit ActiveFlag(bool& f) : flag(f) { flag = true; }
    ~ActiveFlag() { flag = false; }
  } activeFlag(active_);

  const std::string name = destino_.NombreServicio();
  const std::string attach = AttachBlock(user_, password_);
  const std::string request = StartRequest();
  ISC_STATUS_ARRAY status;
  ServiceHandle service;
  if (isc_service_attach(status, static_cast<unsigned short>(name.size()), name.c_str(),
                         &service.handle, static_cast<unsigned short>(attach.size()),
                         attach.data()) != 0) {
    service.handle = 0;
    detail::ThrowStatus(status);
  }
  if (request.size() > 0xFFFF) throw DbError(0, "Petición de servicio demasiado larga");
  if (isc_service_start(status, &service.handle, nullptr,
                        static_cast<unsigned short>(request.size()), request.data()) != 0)
    detail::ThrowStatus(status);

  // One line per query, so the caller can show each as it comes; the answer
  // that holds no line is the end of the output, and a service that failed
  // reports its error in the status of that query.
  const char items[] = {isc_info_svc_line};
  char buffer[4096];
  std::string line;
  for (;;) {
    if (isc_service_query(status, &service.handle, nullptr, 0, nullptr, sizeof items, items,
                          sizeof buffer, buffer) != 0)
      detail::ThrowStatus(status);
    bool gotLine = false;
    const bool more = ReadLine(buffer, sizeof buffer, line, gotLine);
    if (gotLine && onLine) onLine(line);
    if (!more) break;
  }
}

namespace detail {

void AddSpbText(std::string& spb, char item, const std::string& value) {
  if (value.size() > 0xFFFF) throw DbError(0, "Parámetro de servicio demasiado largo");
  spb += item;
  spb += static_cast<char>(value.size() & 0xFF);
  spb += static_cast<char>((value.size() >> 8) & 0xFF);
  spb += value;
}

void AddSpbInt(std::string& spb, char item, uint32_t value) {
  spb += item;
  for (int i = 0; i < 4; ++i) spb += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace detail

}  // namespace db
