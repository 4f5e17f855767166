#pragma once

#include "model/parties/Contacto.h"

// A contact of a supplier (table CONTACTOPROV).
class TContactoProveedor : public TContacto {};
