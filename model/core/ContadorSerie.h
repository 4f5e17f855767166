#pragma once

// The next-number counters of a document series (TSerie::Contador), in their
// order of the table SERIE; every one is 1 on a new series. They sit apart
// from the series because the numbering names them (Numeracion.h) and the
// series is itself a business object, whose base takes its next free codes
// from the numbering: the numbering's header never includes the series'.
enum class TContadorSerie {
  SIGUIENTETICKET,
  SIGUIENTEFACTURA,
  SIGFACTURACOMPRA,
  SIGALBARANVENTA,
  SIGALBARANCOMPRA,
  SIGPEDIDOVENTA,
  SIGPEDIDOCOMPRA,
  SIGPRESUPUESTOVENTA,
  SIGPRESUPUESTOCOMPRA,
  SIGPARTEENTRADA,
  SIGPARTESALIDA,
  SIGPARTETRANSFERENCIA,
  SIGPARTEINVENTARIO,
  SIGPARTEFABRICACION,
  INIFACTURAVENTA,
  INIFACTURACOMPRA,
  INIALBARANVENTA,
  INIALBARANCOMPRA,
  SIGMOVIMIENTOCAJA,
  SIGNUMCOMANDA,
  SIGORDENREPARACION,
  INIPEDIDOCLI,
  INIPEDIDOCOM,
  INIOFERTACOM,
  INIOFERTACLI,
};
