/*
 * Defines EPermisos's constructor, which passes the message to Exception unchanged.
 */
#include "util/Excepciones.h"

EPermisos::EPermisos(const std::string& message) : Exception(message) {}
