#pragma once
#include <cstdint>
#include <string>

// What the update check tells the service about the computer a download goes
// to: its host name and a one-line description of its operating system.

// The version information Windows reports, as GetDescripcionSO reads it.
struct TInfoVersionSO {
  uint32_t Major = 0;
  uint32_t Minor = 0;
  uint32_t Build = 0;
  uint32_t PlatformId = 0;  // 2: the NT family
  std::string ServicePack;  // "Service Pack 1", or empty
  uint16_t SuiteMask = 0;
  uint8_t ProductType = 0;    // 1: a workstation
  uint16_t Arquitectura = 0;  // 0 x86, 6 Itanium, 9 x64
  uint32_t Producto = 0;      // what GetProductInfo answers
  int Metrica89 = 0;          // Windows Server 2003 R2
};

// "Microsoft Windows 7 Professional Service Pack 1 (build 7601), 64-bit";
// false (and texto untouched) for a system older than Windows 2000 or
// outside the NT family.
bool GetDescripcionSO(const TInfoVersionSO& info, std::string& texto);

// This system on Linux: the PRETTY_NAME of os-release, " (kernel <release>)"
// and ", 64-bit" or ", 32-bit" by the machine, at most 254 characters;
// "Unknown OS" when nothing can be read.
std::string DescripcionSOLinux(const std::string& osRelease, const std::string& kernel,
                               const std::string& maquina);

struct TEquipo {
  std::string Host;  // at most 79 characters; empty when unknown
  std::string SistemaOperativo;
};

// The running computer's host name and system description.
TEquipo ReadEquipo();
