#pragma once
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Transaction.h"

// What one run of the database generator works with: the target database,
// its transaction, the script runner with the script's text, and a parser
// that checks the text once without running it. The text comes from the
// packaged archive database.zip ("utils" under the common application-data
// folder), whose CREATE_DB.sql opens with the line "TERMINATOR=<terminator>".
class TCreaBDData {
public:
  TCreaBDData();
  ~TCreaBDData();
  TCreaBDData(const TCreaBDData&) = delete;
  TCreaBDData& operator=(const TCreaBDData&) = delete;

  // Fills ScriptLines from the archive (CREATE_DB.sql without its first
  // line, then, with conDatos, the lines of DATA_DB.sql) and sets the
  // terminator of Script from that first line. False when the archive is
  // missing or unreadable; the error box has then been shown.
  bool LoadScript(bool conDatos);
  // Extracts CREATE_DB.sql (and with conDatos DATA_DB.sql) into a private
  // temporary folder handed back in carpeta. False after an error box, or
  // without one when no temporary folder can be made.
  bool ExtractScripts(std::string& carpeta, bool conDatos);

  // Where the archive lies.
  static std::string RutaArchivoScripts();
  // A script file's lines: by its byte-order mark, else UTF-8 when it is
  // valid UTF-8, else Windows-1252. Raises Exception when it cannot be read.
  static std::vector<std::string> LoadScriptFile(const std::string& path);

  // The text for Script and Parser, lines joined by line feeds.
  std::string ScriptText() const;

  // The administrator account every new company database gets, so that
  // someone can log in to it: the login and a password made up at random,
  // which the caller shows once. The password goes into USR as typed, the
  // form the ERP's programs read (they compare it through a parameter).
  static constexpr const char* kAdministrador = "kelpo";
  // Letters and digits that cannot be mistaken for one another when copied
  // by hand.
  static std::string ContrasenaAleatoria(size_t longitud = 12);
  // Inserts the administrator's row in the caller's transaction.
  static void CreaAdministrador(db::Database& database, db::Transaction& transaction,
                                const std::string& contrasena);

  db::Database IBDatabase;
  db::Transaction IBTransaction1;
  db::ScriptRunner Script;
  db::ScriptRunner Parser;
  std::vector<std::string> ScriptLines;
};
