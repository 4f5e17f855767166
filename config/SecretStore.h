#pragma once
#include <functional>
#include <string>

// The per-user file of passwords ("Secretos.ini" in the per-user data
// folder). Passwords that the ERP keeps in CONFIG rows or INI files in the
// clear live here instead; the file is created readable by its owner only
// (mode 0600) and put back to that mode on every write.
//
// Entries are INI sections and keys. Company passwords go to the section
// SeccionEmpresa(PrefijoCfg) under the setting's own path, so two companies
// on one workstation keep separate accounts.
//
// Any value comes back byte for byte: one that the INI file would change
// (blanks around it, surrounding quotes, a line break, bytes that are not
// UTF-8, or a value that starts with the mark) is stored as "{base64}" and its
// bytes in base64; every other value is stored as it is, and a value without
// the mark (written before it existed, or by hand) reads as it is.
class TSecretStore {
public:
  static constexpr const char* NombreFichero = "Secretos.ini";

  explicit TSecretStore(std::string fileName);
  const std::string& FileName() const { return fileName_; }

  // Reading never creates the file; an absent key gives the default.
  std::string Read(const std::string& section, const std::string& key,
                   const std::string& defaultValue = "") const;
  bool Exists(const std::string& section, const std::string& key) const;
  // Raises Exception when the file cannot be written (a missing folder).
  void Write(const std::string& section, const std::string& key, const std::string& value);
  void Delete(const std::string& section, const std::string& key);

  // Moves a value that was found in the clear in its old place: a non-empty
  // clearValue is stored here first and then blankOldPlace runs (so a failure
  // to blank it loses nothing; the next read moves it again); the result is
  // the value kept here, or the default.
  std::string TakeOver(const std::string& section, const std::string& key,
                       const std::string& clearValue, const std::function<void()>& blankOldPlace,
                       const std::string& defaultValue = "");

  static std::string SeccionEmpresa(const std::string& prefijoCfg);

  // The user and password of the database connections: settings whose
  // defaults are the ERP's built-in account.
  std::string GetUsuarioBD() const;
  void SetUsuarioBD(const std::string& value);
  std::string GetContrasenaBD() const;
  void SetContrasenaBD(const std::string& value);

private:
  void Protect() const;

  std::string fileName_;
};
