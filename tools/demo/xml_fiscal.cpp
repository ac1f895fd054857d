/*
 * Builds the text of the fiscal XML files the demo store writes: authorised NFC-e documents, their
 * cancellation events, voided number ranges, CF-e SAT receipts and SAT cancellation receipts,
 * along with the file name each one is saved under. Each Xml function joins strings from small
 * helpers: Tag wraps a value in an element, Texto escapes free text, Decimal formats Currency
 * amounts and DataHoraComFuso formats times. Digests, signatures, certificates and QR code
 * signatures are base64-shaped text drawn from Aleatorio generators seeded by Hash of an id,
 * protocol or CNPJ; they are not computed from the content. Tax, burden and change figures come
 * from integer arithmetic on Currency units, which this code treats as ten-thousandths. No state
 * is shared between calls: each one builds a new string from the Emitente and the document it is
 * given.
 */
#include "demo/xml_fiscal.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string_view>

#include "demo/aleatorio.h"
#include "fiscal/chave.h"

namespace ruz::demo {
namespace {

// Declared on nfeProc, NFe, the cancellation event and the voided-range files; the SAT documents
// are written without a namespace.
constexpr std::string_view kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";
constexpr std::string_view kNamespaceAssinatura = "http://www.w3.org/2000/09/xmldsig#";

// A 24-char buffer holds any int64 (at most 20 characters with the sign), so the conversion cannot
// run out of room and its error code is ignored.
std::string Inteiro(std::int64_t valor) {
  std::array<char, 24> buffer{};
  auto [fim, erro] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), valor);
  (void)erro;
  return std::string(buffer.data(), fim);
}

// Pads on the left to `largura` digits but never cuts a longer value: Zeros(7, 2) gives "07",
// Zeros(123, 2) gives "123".
std::string Zeros(std::int64_t valor, int largura) {
  std::string texto = Inteiro(valor);
  if (static_cast<int>(texto.size()) < largura) texto.insert(0, largura - texto.size(), '0');
  return texto;
}

// The amount with `casas` decimals and a point (the layouts' decimal form). Amounts of the demo
// never carry more decimals than they are written with.
std::string Decimal(Currency valor, int casas) {
  // Units are ten-thousandths, and extra decimals are dropped, not rounded: 123450 units with 2
  // decimals gives fraction "3450" cut to "34", so "12.34". With 10 decimals it gives
  // "12.3450000000", and -5000 units gives "-0.50".
  std::int64_t unidades = valor.Units();
  std::string sinal;
  if (unidades < 0) {
    sinal = "-";
    unidades = -unidades;
  }
  std::string fracao = Zeros(unidades % 10000, 4);
  if (casas <= 4) {
    fracao.resize(static_cast<std::size_t>(casas));
  } else {
    fracao.append(static_cast<std::size_t>(casas - 4), '0');
  }
  std::string texto = sinal + Inteiro(unidades / 10000);
  if (casas > 0) texto += "." + fracao;
  return texto;
}

// "2024-03-05T10:15:30-03:00": local time of Brasília, as the NF-e layouts write it.
std::string DataHoraComFuso(DateTime valor) {
  // The offset is always written as -03:00, whatever the date.
  const auto p = valor.Decode();
  return Zeros(p.year, 4) + "-" + Zeros(p.month, 2) + "-" + Zeros(p.day, 2) + "T" +
         Zeros(p.hour, 2) + ":" + Zeros(p.minute, 2) + ":" + Zeros(p.second, 2) + "-03:00";
}

// Escapes the characters that would break element text or a double-quoted attribute; every
// free-text field goes through this before Tag.
std::string Texto(std::string_view valor) {
  std::string texto;
  texto.reserve(valor.size());
  for (char c : valor) {
    switch (c) {
      case '&':
        texto += "&amp;";
        break;
      case '<':
        texto += "&lt;";
        break;
      case '>':
        texto += "&gt;";
        break;
      case '"':
        texto += "&quot;";
        break;
      default:
        texto += c;
    }
  }
  return texto;
}

// Does no escaping: callers pass Texto() output for free text and use raw values only for codes
// and numbers.
std::string Tag(std::string_view nome, std::string_view valor) {
  std::string tag;
  tag.reserve(nome.size() * 2 + valor.size() + 5);
  tag.append("<").append(nome).append(">").append(valor).append("</").append(nome).append(">");
  return tag;
}

// Folds each byte in with an xor followed by a multiply, so equal strings always produce equal
// seeds for the generators below.
std::uint64_t Hash(std::string_view texto) {
  std::uint64_t h = 14695981039346656037ULL;
  for (unsigned char c : texto) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

// `bytes` pseudo-random bytes in base64: the shape of a digest, a signature or a certificate.
std::string Base64(Aleatorio& aleatorio, std::size_t bytes) {
  // The characters are taken from one generator value per 3-byte group, not encoded from real
  // bytes, so only the length and the '=' padding follow base64.
  static constexpr std::string_view kAlfabeto =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string texto;
  texto.reserve((bytes + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes; i += 3) {
    const std::uint64_t v = aleatorio.Proximo();
    // The last group may hold 1 or 2 bytes. For 20 bytes there are 7 groups and the last holds 2,
    // so 3 characters plus "=" make 28; for 256 bytes the last holds 1, giving 344 characters
    // ending in "==".
    const std::size_t presentes = bytes - i < 3 ? bytes - i : 3;
    for (std::size_t k = 0; k < 4; ++k) {
      // Writes presentes + 1 characters from the low 24 bits of v, 6 bits at a time starting at
      // the low end, and fills the rest of the 4 with '='.
      texto += k <= presentes ? kAlfabeto[(v >> (6 * k)) & 63] : '=';
    }
  }
  return texto;
}

// The Reference URI must be "#" plus the Id of the signed element, which is why callers pass that
// same id.
std::string Assinatura(std::string_view uri, std::string_view cnpj) {
  Aleatorio aleatorio(Hash(uri));
  // The certificate is seeded from the CNPJ alone, so every file of one store carries the same
  // certificate text.
  Aleatorio certificado(Hash(cnpj));
  std::string xml;
  xml += "<Signature xmlns=\"" + std::string(kNamespaceAssinatura) + "\">";
  xml += "<SignedInfo>";
  xml += "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>";
  xml += "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>";
  xml += "<Reference URI=\"#" + std::string(uri) + "\"><Transforms>";
  xml += "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>";
  xml += "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>";
  xml += "</Transforms><DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>";
  // DigestValue and SignatureValue draw from one generator in sequence, so changing which is drawn
  // first changes both values.
  xml += Tag("DigestValue", Base64(aleatorio, 20));
  xml += "</Reference></SignedInfo>";
  xml += Tag("SignatureValue", Base64(aleatorio, 256));
  xml += "<KeyInfo><X509Data>" + Tag("X509Certificate", Base64(certificado, 1180)) +
         "</X509Data></KeyInfo></Signature>";
  return xml;
}

// Two-digit year: 2024 gives "24".
std::string Ano2(DateTime data) {
  return Zeros(data.Decode().year % 100, 2);
}

// ICMS of an item taxed at 18 % (situation 00), in cents.
Currency ICMS(const ItemDemo& item) {
  // Rounds half up to whole cents: a net amount of 10.03 is 100300 units, times 18 gives 1805400,
  // plus 5000 and divided by 10000 gives 181 cents, stored back as 18100 units (1.81).
  return Currency::FromUnits((item.Liquido().Units() * 18 + 50 * 100) / 10000 * 100);
}

// The group of the item's ICMS under the store's regime.
std::string GrupoICMS(const Emitente& emitente, const ItemDemo& item, bool sat) {
  // SAT receipts use "Orig" and NFC-e uses "orig" for the same origin field.
  const std::string origem = sat ? "Orig" : "orig";
  // Under Simples Nacional the group name is built from the CSOSN, so csosn "102" produces
  // <ICMSSN102>, and the item's cst is ignored.
  if (emitente.crt == 1) {
    const std::string grupo = "ICMSSN" + item.csosn;
    return "<ICMS><" + grupo + ">" + Tag(origem, "0") + Tag("CSOSN", item.csosn) + "</" + grupo +
           "></ICMS>";
  }
  if (item.cst == "00") {
    const Currency base = item.Liquido();
    const Currency imposto = ICMS(item);
    // The SAT group has no modBC or vBC and writes the rate with 2 decimals, while the NFC-e group
    // writes 4.
    if (sat) {
      return "<ICMS><ICMS00>" + Tag(origem, "0") + Tag("CST", "00") + Tag("pICMS", "18.00") +
             Tag("vICMS", Decimal(imposto, 2)) + "</ICMS00></ICMS>";
    }
    return "<ICMS><ICMS00>" + Tag(origem, "0") + Tag("CST", "00") + Tag("modBC", "3") +
           Tag("vBC", Decimal(base, 2)) + Tag("pICMS", "18.0000") +
           Tag("vICMS", Decimal(imposto, 2)) + "</ICMS00></ICMS>";
  }
  // Any other CST, such as "60", gets a group named after it (<ICMS60>) that holds only the origin
  // and the CST.
  return "<ICMS><ICMS" + item.cst + ">" + Tag(origem, "0") + Tag("CST", item.cst) + "</ICMS" +
         item.cst + "></ICMS>";
}

// The approximate tax burden shown to the consumer (a made-up 13.45 %).
Currency Tributos(Currency valor) {
  // Takes 13.45 % in units, truncated, then rounds half up to cents: 10.00 gives 13450 units,
  // which becomes 135 cents (1.35).
  return Currency::FromUnits((valor.Units() * 1345 / 10000 + 50) / 100 * 100);
}

// Sums the Currency field picked by a pointer to member, such as &ItemDemo::desconto, over all the
// lines; an empty list gives a zero Currency.
Currency Somar(const std::vector<ItemDemo>& itens, Currency ItemDemo::*campo) {
  Currency soma;
  for (const ItemDemo& item : itens) soma = soma + item.*campo;
  return soma;
}

// Cash paid: the total rounded up to the next 5 reais, for the change the receipt shows.
Currency Pago(Currency total) {
  // 50000 units is 5.00. A total of 12.30 is paid with 15.00 (change 2.70), and a total of exactly
  // 15.00 is paid with 15.00 (change 0.00).
  const std::int64_t cinco = 50000;
  return Currency::FromUnits((total.Units() + cinco - 1) / cinco * cinco);
}

// The SAT address has no municipality code, UF, country or phone; the NFC-e address carries all of
// them.
std::string Endereco(const Emitente& emitente, bool sat) {
  std::string xml = "<enderEmit>";
  xml += Tag("xLgr", Texto(emitente.logradouro)) + Tag("nro", emitente.numero) +
         Tag("xBairro", Texto(emitente.bairro));
  if (!sat) xml += Tag("cMun", Inteiro(emitente.codigoMunicipio));
  xml += Tag("xMun", Texto(emitente.municipio));
  if (!sat) xml += Tag("UF", emitente.uf);
  xml += Tag("CEP", emitente.cep);
  if (!sat) xml += Tag("cPais", "1058") + Tag("xPais", "BRASIL") + Tag("fone", emitente.telefone);
  return xml + "</enderEmit>";
}

// `numero` is the 1-based line position written into nItem.
std::string ItemNFCe(const Emitente& emitente, const ItemDemo& item, int numero) {
  std::string xml = "<det nItem=\"" + Inteiro(numero) + "\"><prod>";
  xml += Tag("cProd", Inteiro(item.codigo)) + Tag("cEAN", "SEM GTIN") +
         Tag("xProd", Texto(item.descricao)) + Tag("NCM", item.ncm) + Tag("CFOP", item.cfop) +
         Tag("uCom", item.unidade) + Tag("qCom", Decimal(item.quantidade, 4)) +
         Tag("vUnCom", Decimal(item.precoUnitario, 10)) + Tag("vProd", Decimal(item.bruto, 2)) +
         Tag("cEANTrib", "SEM GTIN") + Tag("uTrib", item.unidade) +
         Tag("qTrib", Decimal(item.quantidade, 4)) +
         Tag("vUnTrib", Decimal(item.precoUnitario, 10));
  // Discount and other charges appear only when they are non-zero, but the totals group always
  // writes their sums, even when those are 0.00.
  if (item.desconto.Units() != 0) xml += Tag("vDesc", Decimal(item.desconto, 2));
  if (item.outros.Units() != 0) xml += Tag("vOutro", Decimal(item.outros, 2));
  xml += Tag("indTot", "1") + "</prod><imposto>";
  xml += Tag("vTotTrib", Decimal(Tributos(item.Liquido()), 2));
  xml += GrupoICMS(emitente, item, false);
  // The PIS and COFINS blocks are fixed text picked by regime; they carry no amounts from the
  // item.
  if (emitente.crt == 1) {
    xml +=
        "<PIS><PISOutr><CST>49</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS>"
        "</PISOutr></PIS><COFINS><COFINSOutr><CST>49</CST><vBC>0.00</vBC>"
        "<pCOFINS>0.0000</pCOFINS><vCOFINS>0.00</vCOFINS></COFINSOutr></COFINS>";
  } else {
    xml +=
        "<PIS><PISNT><CST>07</CST></PISNT></PIS><COFINS><COFINSNT><CST>07</CST></COFINSNT>"
        "</COFINS>";
  }
  return xml + "</imposto></det>";
}

}  // namespace

// The authority's reason for a protocol's status.
std::string MotivoDoProtocolo(int cStat) {
  // Every status other than 100, 101 and 302 gets the generic rejection text.
  switch (cStat) {
    case 100:
      return "Autorizado o uso da NF-e";
    case 101:
      return "Cancelamento de NF-e homologado";
    case 302:
      return "Uso Denegado: Irregularidade fiscal do destinatario";
    default:
      return "Rejeicao";
  }
}

// Writes an NFC-e. When cStat is non-zero, the NFe element is wrapped in nfeProc together with a
// protNFe that holds the authority's answer; when cStat is 0, a bare NFe is written. Base and tax
// totals are summed with the same rule that decides which items get a taxed ICMS00 group.
std::string XmlNFCe(const Emitente& emitente, const DocumentoDemo& documento) {
  const std::string id = "NFe" + documento.chave;
  const Currency produtos = Somar(documento.itens, &ItemDemo::bruto);
  const Currency descontos = Somar(documento.itens, &ItemDemo::desconto);
  const Currency outros = Somar(documento.itens, &ItemDemo::outros);
  Currency baseICMS;
  Currency icms;
  // Only regime normal items with CST 00 add to vBC and vICMS, so these totals match the item
  // groups that carry vICMS.
  for (const ItemDemo& item : documento.itens) {
    if (emitente.crt != 1 && item.cst == "00") {
      baseICMS = baseICMS + item.Liquido();
      icms = icms + ICMS(item);
    }
  }
  // The QR code hash depends only on the document id, and the protocol digest depends only on the
  // protocol string.
  Aleatorio qrcode(Hash(id));
  Aleatorio digestProtocolo(Hash(documento.protocolo));

  // The nfeProc opened here is closed only on the path that continues past the early return below.
  const bool protocolo = documento.cStat != 0;
  const std::string ambiente = documento.homologacao ? "2" : "1";
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  if (protocolo) xml += "<nfeProc xmlns=\"" + std::string(kNamespaceNFe) + "\" versao=\"4.00\">";
  xml += "<NFe xmlns=\"" + std::string(kNamespaceNFe) + "\">";
  xml += "<infNFe Id=\"" + id + "\" versao=\"4.00\">";
  // cDV is the last character of the key, so chave needs 44 characters; substr throws
  // std::out_of_range if the key is shorter than 43.
  xml += "<ide>" + Tag("cUF", Inteiro(emitente.codigoUF)) +
         Tag("cNF", Zeros(documento.codigoNumerico, 8)) + Tag("natOp", "VENDA AO CONSUMIDOR") +
         Tag("mod", "65") + Tag("serie", Inteiro(documento.serie)) +
         Tag("nNF", Inteiro(documento.numero)) + Tag("dhEmi", DataHoraComFuso(documento.emissao)) +
         Tag("tpNF", "1") + Tag("idDest", "1") + Tag("cMunFG", Inteiro(emitente.codigoMunicipio)) +
         Tag("tpImp", "4") + Tag("tpEmis", documento.contingencia ? "9" : "1") +
         Tag("cDV", documento.chave.substr(43)) + Tag("tpAmb", ambiente) + Tag("finNFe", "1") +
         Tag("indFinal", "1") + Tag("indPres", "1") + Tag("procEmi", "0") +
         Tag("verProc", "Velmor PDV 7.4") + "</ide>";
  xml += "<emit>" + Tag("CNPJ", emitente.cnpj) + Tag("xNome", Texto(emitente.razaoSocial)) +
         Tag("xFant", Texto(emitente.fantasia)) + Endereco(emitente, false) +
         Tag("IE", emitente.ie) + Tag("CRT", Inteiro(emitente.crt)) + "</emit>";
  for (std::size_t i = 0; i < documento.itens.size(); ++i) {
    xml += ItemNFCe(emitente, documento.itens[i], static_cast<int>(i) + 1);
  }
  xml += "<total><ICMSTot>" + Tag("vBC", Decimal(baseICMS, 2)) + Tag("vICMS", Decimal(icms, 2)) +
         Tag("vICMSDeson", "0.00") + Tag("vFCP", "0.00") + Tag("vBCST", "0.00") +
         Tag("vST", "0.00") + Tag("vFCPST", "0.00") + Tag("vFCPSTRet", "0.00") +
         Tag("vProd", Decimal(produtos, 2)) + Tag("vFrete", "0.00") + Tag("vSeg", "0.00") +
         Tag("vDesc", Decimal(descontos, 2)) + Tag("vII", "0.00") + Tag("vIPI", "0.00") +
         Tag("vIPIDevol", "0.00") + Tag("vPIS", "0.00") + Tag("vCOFINS", "0.00") +
         Tag("vOutro", Decimal(outros, 2)) + Tag("vNF", Decimal(documento.total, 2)) +
         Tag("vTotTrib", Decimal(Tributos(documento.total), 2)) + "</ICMSTot></total>";
  xml += "<transp><modFrete>9</modFrete></transp>";
  const Currency pago = Pago(documento.total);
  xml += "<pag><detPag>" + Tag("tPag", "01") + Tag("vPag", Decimal(pago, 2)) + "</detPag>" +
         Tag("vTroco", Decimal(pago - documento.total, 2)) + "</pag>";
  xml += "<infAdic>" +
         Tag("infCpl", "Tributos totais incidentes (Lei Federal 12.741/2012): R$ " +
                           Decimal(Tributos(documento.total), 2)) +
         "</infAdic>";
  xml += "</infNFe>";
  xml += "<infNFeSupl><qrCode><![CDATA[https://www.nfce.fazenda.sp.gov.br/qrcode?p=" +
         documento.chave + "|2|1|1|" + Base64(qrcode, 15) + "]]></qrCode>" +
         Tag("urlChave", "https://www.nfce.fazenda.sp.gov.br/consulta") + "</infNFeSupl>";
  xml += Assinatura(id, emitente.cnpj);
  xml += "</NFe>";
  if (!protocolo) return xml;
  // Days() counts fractional days, so 2.0 / 86400 sets the receipt time two seconds after
  // emission.
  xml += "<protNFe versao=\"4.00\"><infProt>" + Tag("tpAmb", ambiente) +
         Tag("verAplic", "SP_NFCE_PL_009_V400") + Tag("chNFe", documento.chave) +
         Tag("dhRecbto", DataHoraComFuso(DateTime(documento.emissao.Days() + 2.0 / 86400))) +
         Tag("nProt", documento.protocolo) + Tag("digVal", Base64(digestProtocolo, 20)) +
         Tag("cStat", Inteiro(documento.cStat)) +
         Tag("xMotivo", MotivoDoProtocolo(documento.cStat)) + "</infProt></protNFe>";
  xml += "</nfeProc>";
  return xml;
}

// Writes a cancellation event in a procEventoNFe. The event is dated ten minutes after emission,
// its return one second later, and the return is written only when comRetorno is set. The
// cancelled document's protocolo must not be empty, or substr throws.
std::string XmlCancelamentoNFCe(const Emitente& emitente, const DocumentoDemo& documento,
                                const EventoDemo& evento) {
  const std::string tipo = Inteiro(evento.tipo);
  // The event Id is "ID", the event type, the 44-digit key and the sequence "01", matching
  // nSeqEvento 1.
  const std::string id = "ID" + tipo + documento.chave + "01";
  const DateTime quando(documento.emissao.Days() + 600.0 / 86400);
  // Keeps characters 1 to 13 of the document's protocol and swaps the first and last:
  // "135240000012345" becomes "135240000012349".
  const std::string protocolo = "1" + documento.protocolo.substr(1, 13) + "9";
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  xml += "<procEventoNFe xmlns=\"" + std::string(kNamespaceNFe) + "\" versao=\"1.00\">";
  xml += "<evento xmlns=\"" + std::string(kNamespaceNFe) + "\" versao=\"1.00\">";
  xml +=
      "<infEvento Id=\"" + id + "\">" + Tag("cOrgao", Inteiro(emitente.codigoUF)) +
      Tag("tpAmb", "1") + Tag("CNPJ", emitente.cnpj) + Tag("chNFe", documento.chave) +
      Tag("dhEvento", DataHoraComFuso(quando)) + Tag("tpEvento", tipo) + Tag("nSeqEvento", "1") +
      Tag("verEvento", "1.00") + "<detEvento versao=\"1.00\">" +
      Tag("descEvento", evento.tipo == 110112 ? "Cancelamento por substituicao" : "Cancelamento") +
      Tag("nProt", documento.protocolo) + Tag("xJust", "Venda cancelada a pedido do cliente");
  // A cancellation by substitution also names its author and the key of the NFC-e that replaces
  // the cancelled one.
  if (evento.tipo == 110112) {
    xml += Tag("cOrgaoAutor", Inteiro(emitente.codigoUF)) + Tag("tpAutor", "1") +
           Tag("verAplic", "Velmor PDV 7.4") + Tag("chNFeRef", evento.chaveSubstituta);
  }
  xml += "</detEvento></infEvento>";
  xml += Assinatura(id, emitente.cnpj);
  xml += "</evento>";
  if (evento.comRetorno) {
    // Only 135 counts as registered: any other status gets the duplicate-event reason and no
    // nProt.
    const bool registrado = evento.cStat == 135;
    xml += "<retEvento versao=\"1.00\"><infEvento>" + Tag("tpAmb", "1") +
           Tag("verAplic", "SP_EVENTOS_PL_100") + Tag("cOrgao", Inteiro(emitente.codigoUF)) +
           Tag("cStat", Inteiro(evento.cStat)) +
           Tag("xMotivo", registrado ? "Evento registrado e vinculado a NF-e"
                                     : "Rejeicao: Duplicidade de evento") +
           Tag("chNFe", documento.chave) + Tag("tpEvento", tipo) +
           Tag("xEvento", "Cancelamento registrado") + Tag("nSeqEvento", "1") +
           Tag("dhRegEvento", DataHoraComFuso(DateTime(quando.Days() + 1.0 / 86400)));
    if (registrado) xml += Tag("nProt", protocolo);
    xml += "</infEvento></retEvento>";
  }
  xml += "</procEventoNFe>";
  return xml;
}

// "ID", a 2-digit UF, a 2-digit year, the CNPJ, "65", a 3-digit series, then the first and last
// numbers at 9 digits each. Series 1 voiding 10 to 12 ends in "65001000000010000000012".
std::string IdInutilizacao(const Emitente& emitente, const InutilizacaoDemo& inutilizacao) {
  return "ID" + Zeros(emitente.codigoUF, 2) + Ano2(inutilizacao.recebimento) + emitente.cnpj +
         "65" + Zeros(inutilizacao.serie, 3) + Zeros(inutilizacao.inicial, 9) +
         Zeros(inutilizacao.final, 9);
}

std::string XmlInutilizacao(const Emitente& emitente, const InutilizacaoDemo& inutilizacao) {
  const std::string id = IdInutilizacao(emitente, inutilizacao);
  // The request and the authority's return carry the same fields, so both are built by one lambda.
  const auto campos = [&] {
    return Tag("cUF", Inteiro(emitente.codigoUF)) + Tag("ano", Ano2(inutilizacao.recebimento)) +
           Tag("CNPJ", emitente.cnpj) + Tag("mod", "65") +
           Tag("serie", Inteiro(inutilizacao.serie)) +
           Tag("nNFIni", Inteiro(inutilizacao.inicial)) +
           Tag("nNFFin", Inteiro(inutilizacao.final));
  };
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  xml += "<ProcInutNFe xmlns=\"" + std::string(kNamespaceNFe) + "\" versao=\"4.00\">";
  xml += "<inutNFe xmlns=\"" + std::string(kNamespaceNFe) + "\" versao=\"4.00\">";
  xml += "<infInut Id=\"" + id + "\">" + Tag("tpAmb", "1") + Tag("xServ", "INUTILIZAR") + campos() +
         Tag("xJust", "Falha no sistema de emissao, numeracao nao utilizada") + "</infInut>";
  xml += Assinatura(id, emitente.cnpj);
  xml += "</inutNFe>";
  // The return is always written with status 102; no other result is modelled.
  xml += "<retInutNFe versao=\"4.00\"><infInut>" + Tag("tpAmb", "1") +
         Tag("verAplic", "SP_NFCE_PL_009_V400") + Tag("cStat", "102") +
         Tag("xMotivo", "Inutilizacao de numero homologado") + campos() +
         Tag("dhRecbto", DataHoraComFuso(inutilizacao.recebimento)) +
         Tag("nProt", inutilizacao.protocolo) + "</infInut></retInutNFe>";
  xml += "</ProcInutNFe>";
  return xml;
}

// Writes a CF-e SAT receipt. Unlike NFC-e, dates and times are written without separators, the
// numbers are zero-padded (cNF 6, series 9, number 6), unit prices use 2 decimals and no protocol
// wrapper is added.
std::string XmlCFeSAT(const Emitente& emitente, const DocumentoDemo& documento) {
  const std::string id = "CFe" + documento.chave;
  const auto p = documento.emissao.Decode();
  const Currency produtos = Somar(documento.itens, &ItemDemo::bruto);
  const Currency descontos = Somar(documento.itens, &ItemDemo::desconto);
  const Currency outros = Somar(documento.itens, &ItemDemo::outros);

  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe>";
  xml += "<infCFe Id=\"" + id + "\" versao=\"0.08\" versaoDadosEnt=\"0.08\" versaoSB=\"010000\">";
  // signAC depends only on the software house and store CNPJs, so it is the same on every receipt
  // of the store; the QR code signature is seeded per receipt from its id.
  Aleatorio assinaturaAC(Hash(emitente.cnpjSoftwareHouse + emitente.cnpj));
  Aleatorio qrcode(Hash(id));
  xml += "<ide>" + Tag("cUF", Inteiro(emitente.codigoUF)) +
         Tag("cNF", Zeros(documento.codigoNumerico, 6)) + Tag("mod", "59") +
         Tag("nserieSAT", Zeros(documento.serie, 9)) + Tag("nCFe", Zeros(documento.numero, 6)) +
         Tag("dEmi", Zeros(p.year, 4) + Zeros(p.month, 2) + Zeros(p.day, 2)) +
         Tag("hEmi", Zeros(p.hour, 2) + Zeros(p.minute, 2) + Zeros(p.second, 2)) +
         Tag("cDV", documento.chave.substr(43)) + Tag("tpAmb", "1") +
         Tag("CNPJ", emitente.cnpjSoftwareHouse) + Tag("signAC", Base64(assinaturaAC, 256)) +
         Tag("assinaturaQRCODE", Base64(qrcode, 256)) + Tag("numeroCaixa", "001") + "</ide>";
  xml += "<emit>" + Tag("CNPJ", emitente.cnpj) + Tag("xNome", Texto(emitente.razaoSocial)) +
         Tag("xFant", Texto(emitente.fantasia)) + Endereco(emitente, true) +
         Tag("IE", emitente.ie) + Tag("cRegTrib", emitente.crt == 1 ? "1" : "3") +
         Tag("indRatISSQN", "N") + "</emit><dest/>";
  for (std::size_t i = 0; i < documento.itens.size(); ++i) {
    const ItemDemo& item = documento.itens[i];
    xml += "<det nItem=\"" + Inteiro(static_cast<int>(i) + 1) + "\"><prod>";
    xml += Tag("cProd", Inteiro(item.codigo)) + Tag("xProd", Texto(item.descricao)) +
           Tag("NCM", item.ncm) + Tag("CFOP", item.cfop) + Tag("uCom", item.unidade) +
           Tag("qCom", Decimal(item.quantidade, 4)) +
           Tag("vUnCom", Decimal(item.precoUnitario, 2)) + Tag("vProd", Decimal(item.bruto, 2)) +
           Tag("indRegra", "A");
    if (item.desconto.Units() != 0) xml += Tag("vDesc", Decimal(item.desconto, 2));
    if (item.outros.Units() != 0) xml += Tag("vOutro", Decimal(item.outros, 2));
    // vItem is the net line value: gross minus discount plus other charges.
    xml += Tag("vItem", Decimal(item.Liquido(), 2)) + "</prod><imposto>";
    xml += Tag("vItem12741", Decimal(Tributos(item.Liquido()), 2));
    xml += GrupoICMS(emitente, item, true);
    xml +=
        "<PIS><PISSN><CST>49</CST></PISSN></PIS><COFINS><COFINSSN><CST>49</CST></COFINSSN>"
        "</COFINS></imposto></det>";
  }
  // The receipt's vICMS total is always written as 0.00, whatever amounts the item groups carry.
  xml += "<total><ICMSTot>" + Tag("vICMS", "0.00") + Tag("vProd", Decimal(produtos, 2)) +
         Tag("vDesc", Decimal(descontos, 2)) + Tag("vPIS", "0.00") + Tag("vCOFINS", "0.00") +
         Tag("vPISST", "0.00") + Tag("vCOFINSST", "0.00") + Tag("vOutro", Decimal(outros, 2)) +
         "</ICMSTot>" + Tag("vCFe", Decimal(documento.total, 2)) +
         Tag("vCFeLei12741", Decimal(Tributos(documento.total), 2)) + "</total>";
  const Currency pago = Pago(documento.total);
  xml += "<pgto><MP>" + Tag("cMP", "01") + Tag("vMP", Decimal(pago, 2)) + "</MP>" +
         Tag("vTroco", Decimal(pago - documento.total, 2)) + "</pgto>";
  xml += "<infAdic>" +
         Tag("infCpl", "Trib aprox R$ " + Decimal(Tributos(documento.total), 2) +
                           " Federal e Estadual Fonte: IBPT") +
         "</infAdic>";
  xml += "</infCFe>";
  xml += Assinatura(id, emitente.cnpj);
  xml += "</CFe>";
  return xml;
}

// Writes the cancellation receipt for `cancelado`. Its own key, number and emission come from
// `cancelamento`, chCanc points to the cancelled receipt's key, and the total repeats the
// cancelled receipt's total.
std::string XmlCancelamentoCFe(const Emitente& emitente, const DocumentoDemo& cancelado,
                               const DocumentoDemo& cancelamento) {
  const std::string id = "CFe" + cancelamento.chave;
  const auto p = cancelamento.emissao.Decode();
  const std::string data = Zeros(p.year, 4) + Zeros(p.month, 2) + Zeros(p.day, 2);
  const std::string hora = Zeros(p.hour, 2) + Zeros(p.minute, 2) + Zeros(p.second, 2);
  // The cancellation's id is added to the seed, so each cancellation receipt gets its own signAC.
  Aleatorio assinaturaAC(Hash(emitente.cnpjSoftwareHouse + emitente.cnpj + id));
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFeCanc>";
  xml += "<infCFe Id=\"" + id + "\" chCanc=\"CFe" + cancelado.chave + "\" versao=\"0.08\">";
  // The emission date and time appear both here, before ide, and again inside ide.
  xml += Tag("dEmi", data) + Tag("hEmi", hora);
  xml += "<ide>" + Tag("cUF", Inteiro(emitente.codigoUF)) +
         Tag("cNF", Zeros(cancelamento.codigoNumerico, 6)) + Tag("mod", "59") +
         Tag("nserieSAT", Zeros(cancelamento.serie, 9)) +
         Tag("nCFe", Zeros(cancelamento.numero, 6)) + Tag("dEmi", data) + Tag("hEmi", hora) +
         Tag("cDV", cancelamento.chave.substr(43)) + Tag("CNPJ", emitente.cnpjSoftwareHouse) +
         Tag("signAC", Base64(assinaturaAC, 256)) + Tag("numeroCaixa", "001") + "</ide>";
  xml += "<emit>" + Tag("CNPJ", emitente.cnpj) + Tag("xNome", Texto(emitente.razaoSocial)) +
         Tag("xFant", Texto(emitente.fantasia)) + Endereco(emitente, true) +
         Tag("IE", emitente.ie) + "</emit><dest/>";
  xml += "<total>" + Tag("vCFe", Decimal(cancelado.total, 2)) + "</total>";
  xml += "</infCFe>";
  xml += Assinatura(id, emitente.cnpj);
  xml += "</CFeCanc>";
  return xml;
}

// Authorised NFC-e files are named after their 44-digit key.
std::string NomeNFCeAutorizada(const DocumentoDemo& documento) {
  return documento.chave + "-procNFe.xml";
}

std::string NomeCancelamentoNFCe(const DocumentoDemo& documento) {
  return documento.chave + "-procCancNFe.xml";
}

// The name always uses event type 110111 and sequence 01, whatever EventoDemo::tipo the event
// carries.
std::string NomeEventoCancelamento(const DocumentoDemo& documento) {
  return "110111" + documento.chave + "01-procEventoNFe.xml";
}

std::string NomeInutilizacao(const Emitente& emitente, const InutilizacaoDemo& inutilizacao) {
  // The same string as the voided range's Id, with the leading "ID" dropped.
  return IdInutilizacao(emitente, inutilizacao).substr(2) + "-procInutNFe.xml";
}

// SAT receipts are named "AD" plus the key; their cancellation receipts use "ADC" plus the
// cancellation's own key.
std::string NomeCFeSAT(const DocumentoDemo& documento) {
  return "AD" + documento.chave + ".xml";
}

std::string NomeCancelamentoCFe(const DocumentoDemo& cancelamento) {
  return "ADC" + cancelamento.chave + ".xml";
}

}  // namespace ruz::demo
