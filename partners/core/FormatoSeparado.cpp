#include "partners/core/FormatoSeparado.h"

#include <algorithm>

#include "partners/core/FicheroTexto.h"
#include "platform/core/Encoding.h"

namespace {

const char* const kCampoTipo = "tipo de registro";

}  // namespace

bool TFormatoSeparado::Parte(std::string_view linea, std::vector<std::string>& campos) const {
  std::vector<std::string_view> vistas;
  std::string buffer;
  const bool entera = Parte(linea, vistas, buffer);
  campos.assign(vistas.begin(), vistas.end());
  return entera;
}

bool TFormatoSeparado::Parte(std::string_view linea, std::vector<std::string_view>& campos,
                             std::string& buffer) const {
  campos.clear();
  if (separador.empty()) {
    campos.push_back(linea);
    return true;
  }
  // Unquoted text never grows: with room for the whole line the views into
  // the buffer stay where they are.
  buffer.clear();
  buffer.reserve(linea.size());
  const size_t n = linea.size();
  size_t i = 0;
  const auto saltaBlancos = [&] {
    if (recortaBlancos)
      while (i < n && linea[i] >= 1 && linea[i] <= ' ') ++i;
  };
  saltaBlancos();
  if (recortaBlancos && i == n) return true;
  // The separator and the quote are ASCII, and no byte of a UTF-8 sequence
  // is, so the line is walked byte by byte.
  while (true) {
    if (comillas == TComillas::Dobles && i < n && linea[i] == '"') {
      ++i;
      const size_t inicio = i;
      size_t enBuffer =
          std::string::npos;  // where the field starts in the buffer, once it needs it
      bool cerrada = false;
      while (i < n) {
        const size_t comilla = std::min(linea.find('"', i), n);
        if (enBuffer != std::string::npos) buffer.append(linea.substr(i, comilla - i));
        i = comilla;
        if (i == n) break;
        if (i + 1 < n && linea[i + 1] == '"') {
          if (enBuffer == std::string::npos) {
            enBuffer = buffer.size();
            buffer.append(linea.substr(inicio, i - inicio));
          }
          buffer += '"';
          i += 2;
          continue;
        }
        cerrada = true;
        break;
      }
      campos.push_back(enBuffer != std::string::npos ? std::string_view(buffer).substr(enBuffer)
                                                     : linea.substr(inicio, i - inicio));
      if (!cerrada) return recortaBlancos;
      ++i;  // the closing quote
      saltaBlancos();
      if (i == n) return true;
      if (linea.substr(i, separador.size()) == separador) {
        i += separador.size();
      } else if (!recortaBlancos) {
        return false;
      }
    } else {
      size_t fin = linea.find(separador, i);
      const bool ultimo = fin == std::string_view::npos;
      if (ultimo) fin = n;
      size_t corte = fin;
      if (recortaBlancos)
        while (corte > i && linea[corte - 1] >= 1 && linea[corte - 1] <= ' ') --corte;
      campos.push_back(linea.substr(i, corte - i));
      if (ultimo) return true;
      i = fin + separador.size();
    }
    // A separator that ends the line leaves an empty last field behind it;
    // blanks after it do not.
    if (i == n) {
      campos.emplace_back();
      return true;
    }
    saltaBlancos();
    if (i == n) return true;
  }
}

TLectura TFormatoSeparado::Lee(std::string_view bytes) const {
  TLectura lectura;
  int numero = 0;
  for (const std::string& linea : LineasDeFichero(bytes, conBom)) {
    ++numero;
    if (linea.empty()) continue;
    TRegistro registro;
    LeeLinea(linea, numero, registro, lectura.problemas);
    if (registro.campos != nullptr) lectura.registros.push_back(std::move(registro));
  }
  return lectura;
}

bool TFormatoSeparado::LeeLinea(std::string_view linea, int numero, TRegistro& registro,
                                std::vector<TProblema>& problemas) const {
  registro = TRegistro{};
  registro.linea = numero;
  std::vector<std::string> partes;
  const bool partida = Parte(linea, partes);

  const TDiseno* diseno = nullptr;
  if (campoTipo >= 0) {
    const size_t t = static_cast<size_t>(campoTipo);
    registro.tipo = t < partes.size() ? partes[t] : std::string();
    for (const TDiseno& d : disenos)
      if (d.tipo == registro.tipo) diseno = &d;
    if (diseno == nullptr) {
      problemas.push_back({numero, kCampoTipo, "tipo de registro desconocido: " + registro.tipo});
      registro.ok = false;
      return false;
    }
  } else if (!disenos.empty()) {
    diseno = &disenos.front();
  }
  if (diseno == nullptr) return false;
  registro.campos = &diseno->campos;

  if (!partida) {
    // The fields after a broken quote cannot be told apart; the field it
    // broke in, the last one read, is the one named.
    const size_t roto = partes.size() - 1;
    problemas.push_back({numero,
                         roto < diseno->campos.size() ? diseno->campos[roto].nombre
                                                      : "campo " + std::to_string(roto + 1),
                         "comillas sin cerrar"});
    registro.ok = false;
  }
  if (partida && partes.size() < diseno->campos.size() && !diseno->cortaEsVacia) {
    problemas.push_back({numero, diseno->campos[partes.size()].nombre,
                         "la línea tiene " + std::to_string(partes.size()) + " campos y faltan " +
                             std::to_string(diseno->campos.size() - partes.size())});
    registro.ok = false;
  }
  for (size_t i = 0; i < diseno->campos.size(); ++i) {
    const TCampo& campo = diseno->campos[i];
    TValor valor;
    std::string problema;
    if (!campo_registro::Lee(campo, i < partes.size() ? partes[i] : std::string(), valor,
                             problema)) {
      problemas.push_back({numero, campo.nombre, problema});
      registro.ok = false;
    }
    registro.valores.push_back(std::move(valor));
  }
  return registro.ok;
}

std::string TFormatoSeparado::Escribe(const TDiseno& diseno, const std::vector<TValor>& valores,
                                      std::vector<TProblema>& problemas) const {
  std::string linea;
  // Where each field's bytes start and end in the line.
  std::vector<size_t> inicios, fines;
  inicios.reserve(diseno.campos.size());
  fines.reserve(diseno.campos.size());
  for (size_t i = 0; i < diseno.campos.size(); ++i) {
    const TCampo& campo = diseno.campos[i];
    if (i > 0) {
      fines.push_back(linea.size());
      linea += separador;
    }
    inicios.push_back(linea.size());
    const TValor valor = i < valores.size() ? valores[i] : TValor{};
    std::string texto, problema, bytes;
    if (!campo_registro::Texto(campo, valor, texto, problema)) {
      problemas.push_back({0, campo.nombre, problema});
      continue;
    }
    const bool lleva = texto.find(separador) != std::string::npos ||
                       texto.find_first_of("\r\n") != std::string::npos;
    if (comillas == TComillas::Dobles && (lleva || texto.find('"') != std::string::npos ||
                                          (comillasSiempre && campo.tipo == TTipoCampo::Texto))) {
      std::string citado = "\"";
      for (char c : texto) citado += c == '"' ? std::string("\"\"") : std::string(1, c);
      texto = citado + "\"";
    } else if (lleva && !separador.empty()) {
      // Unquoted, the partner would read two fields (or two lines) here.
      problemas.push_back({0, campo.nombre, "el texto contiene el separador: " + texto});
      continue;
    }
    if (!TryUtf8ToWin1252(texto, bytes)) {
      problemas.push_back(
          {0, campo.nombre, "texto que Windows-1252 no puede representar: " + texto});
      continue;
    }
    linea += bytes;
  }
  if (!diseno.campos.empty()) fines.push_back(linea.size());
  if (separadorFinal) linea += separador;
  if (comillas == TComillas::Ninguna && problemas.empty())
    SeparadoresFalsos(diseno, linea, inicios, fines, problemas);
  return linea;
}

void TFormatoSeparado::SeparadoresFalsos(const TDiseno& diseno, std::string_view linea,
                                         const std::vector<size_t>& inicios,
                                         const std::vector<size_t>& fines,
                                         std::vector<TProblema>& problemas) const {
  if (separador.empty() || fines.empty()) return;
  // The line's own separators start where a field's bytes end (after the
  // last field only when it is followed by one). The partner splits at the
  // separator's characters wherever they meet, so any other place they
  // appear, overlapping one of ours or not, shifts the fields after it.
  const size_t n = fines.size();
  size_t campo = 0;
  for (size_t at = linea.find(separador); at != std::string_view::npos;
       at = linea.find(separador, at + 1)) {
    while (campo + 1 < n && fines[campo] < at) ++campo;
    if (at == fines[campo] && (campo + 1 < n || separadorFinal)) continue;
    // The field whose bytes the false one takes: the first that ends past
    // its start.
    size_t culpable = campo;
    while (culpable + 1 < n && fines[culpable] <= at) ++culpable;
    const std::string_view texto =
        linea.substr(inicios[culpable], fines[culpable] - inicios[culpable]);
    problemas.push_back({0, diseno.campos[culpable].nombre,
                         "el texto forma el separador " + separador +
                             " junto a lo que lo rodea en la línea: " + Win1252ToUtf8(texto)});
    return;
  }
}
