#pragma once
#include <QString>

#include "ui/FBusquedaBaseForm.h"

// The subfamily search: hands back the chosen subfamily code.
class TFBuscarSubFamilia : public TFBusquedaBaseForm {
public:
  explicit TFBuscarSubFamilia(QWidget* owner = nullptr);
  ~TFBuscarSubFamilia() override;
};

extern TFBuscarSubFamilia* FBuscarSubFamilia;

// Opens the dialog on `code`; true with the chosen code in it after OK.
bool SelectSubFamilia(QString& code);
