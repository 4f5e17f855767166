#pragma once
#include <QString>

#include "ui/FBusquedaBaseForm.h"

// The family search: hands back the chosen family code.
class TFBuscarFamilia : public TFBusquedaBaseForm {
public:
  explicit TFBuscarFamilia(QWidget* owner = nullptr);
  ~TFBuscarFamilia() override;
};

extern TFBuscarFamilia* FBuscarFamilia;

// Opens the dialog on `code`; true with the chosen code in it after OK.
bool SelectFamilia(QString& code);
