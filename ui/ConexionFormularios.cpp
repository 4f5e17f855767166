/*
 * A function-local static, built on the first call and shared by every caller.
 */
#include "ui/ConexionFormularios.h"

TConexionFormularios& ConexionFormularios() {
  static TConexionFormularios conexion;
  return conexion;
}
