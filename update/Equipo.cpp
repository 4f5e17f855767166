/*
 * Builds the one-line system description that the update check sends with its log.
 * GetDescripcionSO composes it from Windows version fields, and DescripcionSOLinux from
 * os-release, the kernel release and the machine name. ReadEquipo gathers the host name and those
 * Linux inputs for the running computer. Both descriptions are cut to 254 characters.
 */
#include "update/Equipo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

constexpr uint16_t kSuiteEnterprise = 0x2;
constexpr uint16_t kSuiteDatacenter = 0x80;
constexpr uint16_t kSuitePersonal = 0x200;
constexpr uint16_t kSuiteBlade = 0x400;
constexpr uint16_t kSuiteStorageServer = 0x2000;
constexpr uint16_t kSuiteComputeServer = 0x4000;
constexpr uint16_t kSuiteHomeServer = 0x8000;
constexpr uint16_t kArqX86 = 0;
constexpr uint16_t kArqItanium = 6;
constexpr uint16_t kArqX64 = 9;
constexpr uint8_t kWorkstation = 1;

// Gives the edition text for a product code on versions 6 and 10; a code that is not listed adds
// nothing.
const char* Edicion(uint32_t producto) {
  switch (producto) {
    case 1:
      return "Ultimate Edition";
    case 2:
      return "Home Basic Edition";
    case 3:
      return "Home Premium Edition";
    case 4:
      return "Enterprise Edition";
    case 6:
      return "Business Edition";
    case 7:
      return "Standard Edition";
    case 8:
      return "Datacenter Edition";
    case 9:
      return "Small Business Server";
    case 10:
      return "Enterprise Edition";
    case 11:
      return "Starter Edition";
    case 12:
      return "Datacenter Edition (core installation)";
    case 13:
      return "Standard Edition (core installation)";
    case 14:
      return "Enterprise Edition (core installation)";
    case 15:
      return "Enterprise Edition for Itanium-based Systems";
    case 17:
      return "Web Server Edition";
    case 18:
      return "Cluster Server Edition";
    case 25:
      return "Small Business Server Premium Edition";
    case 48:
      return "Professional";
    default:
      return "";
  }
}

}  // namespace

bool GetDescripcionSO(const TInfoVersionSO& info, std::string& texto) {
  // Only NT-family systems from major 5 on are described; anything else leaves texto as it was.
  if (info.PlatformId != 2 || info.Major <= 4) return false;
  const bool estacion = info.ProductType == kWorkstation;
  std::string s = "Microsoft ";
  // Only 10.0 and 6.0 to 6.3 get a product name; other minors of these majors get just "Microsoft
  // " and the edition.
  if (info.Major == 6 || info.Major == 10) {
    if (info.Major == 10 && info.Minor == 0) {
      s += estacion ? "Windows 10 " : "Windows Server 2016 ";
    } else if (info.Major == 6) {
      switch (info.Minor) {
        case 0:
          s += estacion ? "Windows Vista " : "Windows Server 2008 ";
          break;
        case 1:
          s += estacion ? "Windows 7 " : "Windows Server 2008 R2 ";
          break;
        case 2:
          s += estacion ? "Windows 8 " : "Windows Server 2012 ";
          break;
        case 3:
          s += estacion ? "Windows 8.1 " : "Windows Server 2012 R2 ";
          break;
        default:
          break;
      }
    }
    s += Edicion(info.Producto);
  }
  // 5.2 first picks a family name, then adds the server edition below. Example: not a workstation,
  // architecture 9, the enterprise bit set, Metrica89 0, giving "Microsoft Windows Server 2003,
  // Enterprise x64 Edition".
  if (info.Major == 5 && info.Minor == 2) {
    if (info.Metrica89 != 0) {
      s += "Windows Server 2003 R2, ";
    } else if (info.SuiteMask & kSuiteStorageServer) {
      s += "Windows Storage Server 2003";
    } else if (info.SuiteMask & kSuiteHomeServer) {
      s += "Windows Home Server";
    } else if (estacion && info.Arquitectura == kArqX64) {
      s += "Windows XP Professional x64 Edition";
    } else {
      s += "Windows Server 2003, ";
    }
    // Workstations, XP x64 among them, get no server edition.
    if (!estacion) {
      const bool datacenter = info.SuiteMask & kSuiteDatacenter;
      const bool enterprise = info.SuiteMask & kSuiteEnterprise;
      // Itanium with neither the datacenter nor the enterprise bit adds nothing.
      if (info.Arquitectura == kArqItanium) {
        if (datacenter) {
          s += "Datacenter Edition for Itanium-based Systems";
        } else if (enterprise) {
          s += "Enterprise Edition for Itanium-based Systems";
        }
      } else if (info.Arquitectura == kArqX64) {
        s += datacenter   ? "Datacenter x64 Edition"
             : enterprise ? "Enterprise x64 Edition"
                          : "Standard x64 Edition";
      } else if (info.SuiteMask & kSuiteComputeServer) {
        s += "Compute Cluster Edition";
      } else if (datacenter) {
        s += "Datacenter Edition";
      } else if (enterprise) {
        s += "Enterprise Edition";
      } else if (info.SuiteMask & kSuiteBlade) {
        s += "Web Edition";
      } else {
        s += "Standard Edition";
      }
    }
  }
  // On XP only the personal suite bit picks Home Edition.
  if (info.Major == 5 && info.Minor == 1) {
    s += "Windows XP ";
    s += (info.SuiteMask & kSuitePersonal) ? "Home Edition" : "Professional";
  }
  if (info.Major == 5 && info.Minor == 0) {
    s += "Windows 2000 ";
    if (estacion) {
      s += "Professional";
    } else if (info.SuiteMask & kSuiteDatacenter) {
      s += "Datacenter Server";
    } else if (info.SuiteMask & kSuiteEnterprise) {
      s += "Advanced Server";
    } else {
      s += "Server";
    }
  }
  // Traced for the header's example: 6.1, a workstation, product 48, "Service Pack 1", build 7601
  // and architecture 9 give "Microsoft Windows 7 Professional Service Pack 1 (build 7601),
  // 64-bit".
  if (!info.ServicePack.empty()) s += " " + info.ServicePack;
  s += " (build " + std::to_string(info.Build) + ")";
  // Bitness is shown only from major 6 on; Itanium adds none.
  if (info.Major >= 6) {
    if (info.Arquitectura == kArqX64) {
      s += ", 64-bit";
    } else if (info.Arquitectura == kArqX86) {
      s += ", 32-bit";
    }
  }
  // The buffer holds 254 characters and the closing zero.
  if (s.size() > 254) s.resize(254);
  texto = s;
  return true;
}

std::string DescripcionSOLinux(const std::string& osRelease, const std::string& kernel,
                               const std::string& maquina) {
  std::string nombre;
  std::istringstream lineas(osRelease);
  for (std::string linea; std::getline(lineas, linea);) {
    // Only the first line that begins with PRETTY_NAME= counts; rfind at position 0 tests for that
    // prefix.
    if (linea.rfind("PRETTY_NAME=", 0) != 0) continue;
    // 12 is the length of "PRETTY_NAME=".
    nombre = linea.substr(12);
    // Matching quotes of either kind are stripped, so PRETTY_NAME='My System 2' gives My System 2;
    // a value opened with one kind of quote and closed with the other stays as it is.
    if (nombre.size() >= 2 && (nombre.front() == '"' || nombre.front() == '\'') &&
        nombre.back() == nombre.front()) {
      nombre = nombre.substr(1, nombre.size() - 2);
    }
    break;
  }
  // With no name but a kernel, "Linux" stands in. For example, kernel "6.1.0" on "x86_64" gives
  // "Linux (kernel 6.1.0), 64-bit".
  if (nombre.empty() && kernel.empty()) return "Unknown OS";
  std::string s = nombre.empty() ? std::string("Linux") : nombre;
  if (!kernel.empty()) s += " (kernel " + kernel + ")";
  // Only these machine names count as 64-bit. Any other non-empty one, such as "i686", reads as
  // 32-bit, and an empty one adds nothing.
  if (maquina == "x86_64" || maquina == "aarch64" || maquina == "ppc64le" || maquina == "s390x" ||
      maquina == "riscv64") {
    s += ", 64-bit";
  } else if (!maquina.empty()) {
    s += ", 32-bit";
  }
  if (s.size() > 254) s.resize(254);
  return s;
}

TEquipo ReadEquipo() {
  TEquipo equipo;
  char host[80];
  std::memset(host, 0, sizeof host);
  // The buffer is zeroed and gethostname gets one byte less than it, so the name always ends in a
  // zero even when it is cut. On failure Host stays empty.
  if (::gethostname(host, sizeof host - 1) == 0) equipo.Host = host;

  std::string osRelease;
  // The first of the two files that opens is read whole; when neither opens, the text stays empty
  // and the description falls back.
  for (const char* ruta : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream in(ruta);
    if (!in) continue;
    std::stringstream texto;
    texto << in.rdbuf();
    osRelease = texto.str();
    break;
  }
  utsname sistema{};
  std::string kernel;
  std::string maquina;
  // When uname fails, kernel and machine stay empty.
  if (::uname(&sistema) == 0) {
    kernel = sistema.release;
    maquina = sistema.machine;
  }
  equipo.SistemaOperativo = DescripcionSOLinux(osRelease, kernel, maquina);
  return equipo;
}
