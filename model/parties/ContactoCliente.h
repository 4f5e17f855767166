#pragma once

#include "model/parties/Contacto.h"

// A contact of a customer (table CONTACTOCLI); sales delivery notes and
// invoices hold one as well.
class TContactoCliente : public TContacto {};
