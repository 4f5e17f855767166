#pragma once
#include "app/StartupSeams.h"

class TdmNIBOClient;

// The update window (update/uFActualizar) as the start-up's IActualizar:
// built with the application as owner and published in FActualizar while it
// lives. The client is the service's (null: the process-wide one).
TCrearActualizar CrearVentanaActualizar(TdmNIBOClient* cliente = nullptr);

// The installation's customer number for the update service: key
// NumeroCliente of section Server of nibo.ini; 0 when missing or unreadable.
int32_t LeeNumeroCliente(const std::string& rutaNiboIni);
