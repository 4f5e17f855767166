#pragma once
#include <QString>

#include "ui/FBusquedaBaseForm.h"

class QCheckBox;

// The salesperson search: hands back the chosen salesperson code. Salespeople
// who left (FECHABAJA) are listed only on request.
class TFBuscarVendedor : public TFBusquedaBaseForm {
public:
  explicit TFBuscarVendedor(QWidget* owner = nullptr);
  ~TFBuscarVendedor() override;

  QCheckBox* cbMostrarInactivos;

  // The generic filter without looking for a WHERE in the base statement,
  // and without the salespeople who left unless they are asked for.
  static TSentenciaBusqueda BuildFiltroVendedor(const QString& baseSQL, const QString& searchFields,
                                                const QString& texto, bool mostrarInactivos,
                                                const QString& sortField, bool ascending);
  TSentenciaBusqueda BuildSentencia(const QString& sortField) override;
};

extern TFBuscarVendedor* FBuscarVendedor;

// Opens the dialog on `code`; true with the chosen code in it after OK.
bool SelectVendedor(QString& code);
