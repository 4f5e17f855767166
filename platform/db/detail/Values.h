#pragma once
// Private to platform/db: moving values between Variants and the client
// library's buffers.
#include <ibase.h>

#include "platform/core/Variant.h"
#include "platform/db/Param.h"
#include "platform/db/detail/Internals.h"

namespace db::detail {

// Points `var` at the value of `param`, converted to what the server declared
// for that position (`declared`). Blobs are written first, in `tr`.
void BindParam(XSQLVAR& var, const XSQLVAR& declared, InputSlot& slot, const Param& param,
               isc_db_handle* db, isc_tr_handle* tr);

// Parameters whose name holds PASS, CLAVE or CONTRASENA carry passwords:
// their values never reach the SQL log or an error text.
bool IsSecretName(const std::string& name);

// The value of one output column of the current row; blobs are read whole.
Variant ReadColumn(const XSQLVAR& var, isc_db_handle* db, isc_tr_handle* tr);

}  // namespace db::detail
