#pragma once
#include <array>

#include <QString>

#include "ui/FBusquedaBaseForm.h"

class QCheckBox;

// The article search. Eight statement templates, one per combination of a
// search text, "only the origin warehouse's articles" and "only the given
// supplier's articles". A text finds articles by code, text, supplier
// reference, any supplier's reference, brand code or brand name containing
// it; by name or alias containing every word of it; or by a bar code equal
// to it. Inactive articles and, for users without the cost right, the cost
// columns stay out unless asked for. Searches run on every change of the
// text, or only on Enter in on-demand mode.
class TFBuscarArticulo : public TFBusquedaBaseForm {
public:
  explicit TFBuscarArticulo(QWidget* owner = nullptr);
  ~TFBuscarArticulo() override;

  QCheckBox* cbBusqArtBajoPeticion;
  QCheckBox* cbInactivos;
  QCheckBox* cbSoloCon;
  QCheckBox* cbSoloProveedor;

  QString Almacen;      // origin warehouse; empty: none
  QString Proveedor;    // supplier; empty: none
  QString UltimoTexto;  // the text of the last search run

  // Index of a template: 1 with a text, +2 with the warehouse box, +4 with
  // the supplier box.
  static int IndicePlantilla(bool texto, bool almacen, bool proveedor);
  // The eight templates; inactive articles are left out unless asked for.
  // They hold the parameters :CRITERIO, :ALMACEN and :PROVEEDOR and the
  // places :BUSQNOMBRE: and :BUSQALIAS: of the word filters.
  static std::array<QString, 8> Plantillas(bool inactivos);
  void BuildPlantillas();
  const QString& Plantilla(int index) const { return plantillas_.at(static_cast<size_t>(index)); }

  struct TCriterio {
    QString Texto;
    bool SoloAlmacen = false;
    bool SoloProveedor = false;
    QString Almacen;
    QString Proveedor;
    int Columna = 1;  // the sort column's position in the result
    bool Ascendente = true;
  };
  // A text of blanks only counts as no text.
  static TSentenciaBusqueda BuildSentenciaArticulo(const std::array<QString, 8>& plantillas,
                                                   const TCriterio& criterio);
  TSentenciaBusqueda BuildSentencia(const QString& sortField) override;
  void ApplyFiltro(const QString& sortField) override;

  void FormShow() override;
  void FormClose() override;
  void cbBusqArtBajoPeticionClick();
  void cbInactivosClick();
  void AppMessage(QObject* receiver, QKeyEvent* Msg, bool& Handled) override;

private:
  std::array<QString, 8> plantillas_;
  bool cajasConectadas_ = true;  // the footer boxes run the search when clicked
};

extern TFBuscarArticulo* FBuscarArticulo;

// Opens the dialog on `code` for a warehouse and a supplier (empty: none);
// true with the chosen article code in `code` after OK.
bool SelectArticulo(const QString& almacen, const QString& proveedor, QString& code);
