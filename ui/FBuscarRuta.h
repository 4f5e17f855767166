#pragma once
#include <QString>

#include "ui/FBusquedaBaseForm.h"

// The route search: hands back the chosen route code.
class TFBuscarRuta : public TFBusquedaBaseForm {
public:
  explicit TFBuscarRuta(QWidget* owner = nullptr);
  ~TFBuscarRuta() override;
};

extern TFBuscarRuta* FBuscarRuta;

// Opens the dialog on `code`; true with the chosen code in it after OK.
bool SelectRuta(QString& code);
