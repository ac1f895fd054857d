/*
 * Plans a demo store in memory and writes it out as XML folders and a database. PlanejarLoja draws
 * everything from one seeded Aleatorio: NFC-e documents first, then SAT receipts, then control
 * numbers for the sales. The same seed and parameters therefore give the same store, as long as
 * the order of draws is kept. PlanejarTipo shuffles documents with XML, sales without XML and
 * voided ranges, then numbers and timestamps them in that shuffled order. GravarPastasXML writes
 * the XML through PastaDoMes, which for a real month splits files into day folders, named
 * sub-folders and a ZIP of the last days. CriarLojaDemo clears the destination and writes the
 * folders and then the database.
 */
#include "demo/loja_demo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <stdexcept>

#include "demo/aleatorio.h"
#include "demo/xml_fiscal.h"
#include "demo/zip_demo.h"
#include "fiscal/chave.h"

namespace ruz::demo {
namespace {

// One catalog entry. The two flags choose the unit, the quantity range and the tax codes in
// NovoItem.
struct Produto {
  int codigo;
  const char* descricao;
  const char* ncm;
  int precoCentavos;
  bool pesado;                  // sold by weight (kg)
  bool substituicaoTributaria;  // ICMS already paid upstream (CFOP 5405)
};

// Items are drawn uniformly from these 30 entries.
constexpr std::array<Produto, 30> kCatalogo{{
    {1001, "Pão francês", "19059090", 1599, true, false},
    {1002, "Queijo muçarela fatiado", "04061010", 5490, true, false},
    {1003, "Presunto cozido fatiado", "16024900", 3990, true, false},
    {1004, "Banana prata", "08039000", 699, true, false},
    {1005, "Tomate italiano", "07020000", 899, true, false},
    {1006, "Carne moída patinho", "02013000", 4290, true, false},
    {2001, "Arroz branco tipo 1 5kg", "10063021", 2790, false, false},
    {2002, "Feijão carioca 1kg", "07133319", 849, false, false},
    {2003, "Açúcar cristal 1kg", "17019900", 459, false, false},
    {2004, "Café torrado e moído 500g", "09012100", 1890, false, false},
    {2005, "Óleo de soja 900ml", "15079011", 749, false, false},
    {2006, "Macarrão espaguete 500g", "19021900", 429, false, false},
    {2007, "Farinha de trigo 1kg", "11010010", 569, false, false},
    {2008, "Leite integral UHT 1L", "04012010", 529, false, false},
    {2009, "Biscoito recheado chocolate 130g", "19053100", 289, false, false},
    {2010, "Sabão em pó 1kg", "34022000", 1390, false, false},
    {2011, "Detergente líquido 500ml", "34022000", 249, false, false},
    {2012, "Papel higiênico 12 rolos", "48181000", 2190, false, false},
    {2013, "Creme dental 90g", "33061000", 459, false, false},
    {2014, "Sabonete 85g", "34011190", 219, false, false},
    {3001, "Refrigerante cola 2L", "22021000", 999, false, true},
    {3002, "Cerveja lata 350ml", "22030000", 429, false, true},
    {3003, "Água mineral 500ml", "22011000", 199, false, true},
    {3004, "Suco de laranja 1L", "20091900", 899, false, true},
    {3005, "Chocolate ao leite 90g", "18063210", 649, false, true},
    {3006, "Sorvete napolitano 2L", "21050010", 2490, false, true},
    {3007, "Pilha alcalina AA c/2", "85061010", 1290, false, true},
    {3008, "Lâmpada LED 9W", "85395000", 1190, false, true},
    {3009, "Cigarro maço", "24022000", 1050, false, true},
    {3010, "Álcool 70% 1L", "22089000", 899, false, true},
}};

// NFC-e numbers start here. SAT receipts start at kPrimeiroNumeroSAT, and their cancellation
// receipts continue after the last number of the period.
constexpr int kPrimeiroNumeroNFCe = 1001;
constexpr int kPrimeiroNumeroSAT = 5001;

// The odd documents of a real month, by their place among the documents with XML.
constexpr int kCasoDenegado = 11;
constexpr int kCasoContingencia = 13;
constexpr int kCasoRepetido = 17;
// These indices are compared with a document's place among the documents with XML, so each case
// exists only when there are more documents than its index.
constexpr int kCasoQuebrado = 19;
// Days from this one on are kept in the month's ZIP archive.
constexpr int kPrimeiroDiaNoZip = 21;

// The same fixed issuer for every store. Only the tax regime `crt` comes from the parameters.
Emitente EmitentePadrao(int crt) {
  Emitente emitente;
  emitente.cnpj = "20480551000196";
  emitente.ie = "114819352110";
  emitente.razaoSocial = "Mercadinho Bom Preço de Vila Mariana Ltda";
  emitente.fantasia = "Bom Preço";
  emitente.logradouro = "Rua das Laranjeiras";
  emitente.numero = "125";
  emitente.bairro = "Vila Mariana";
  emitente.municipio = "São Paulo";
  emitente.uf = "SP";
  emitente.cep = "04117000";
  emitente.telefone = "1133334444";
  emitente.crt = crt;
  emitente.serieNFCe = 1;
  emitente.numeroSerieSAT = 900012345;
  emitente.cnpjSoftwareHouse = "16716114000172";
  return emitente;
}

// Currency counts 100 units per cent, so one unit is 0.0001: Centavos(1599) is 15.99.
Currency Centavos(std::int64_t centavos) {
  return Currency::FromUnits(centavos * 100);
}

// quantidade x preco rounded to the cent, half up.
Currency Multiplicar(Currency quantidade, Currency preco) {
  // Multiplies two 1e-4 values into a 1e-8 value, then adds half a cent and divides to reach
  // cents. For 0.250 kg at 15.99 this is 2500 x 159900 = 399750000, and (399750000 + 500000) /
  // 1000000 = 400 cents = 4.00.
  const std::int64_t produto = quantidade.Units() * preco.Units();  // 1e-8
  return Centavos((produto + 500'000) / 1'000'000);
}

// Tax codes follow the substitution flag: 5405/60/500 for goods whose tax was paid upstream,
// 5102/00/102 otherwise.
ItemDemo NovoItem(Aleatorio& aleatorio) {
  const Produto& produto = kCatalogo[aleatorio.Entre(0, kCatalogo.size() - 1)];
  ItemDemo item;
  item.codigo = produto.codigo;
  item.descricao = produto.descricao;
  item.ncm = produto.ncm;
  item.unidade = produto.pesado ? "KG" : "UN";
  item.cfop = produto.substituicaoTributaria ? "5405" : "5102";
  item.cst = produto.substituicaoTributaria ? "60" : "00";
  item.csosn = produto.substituicaoTributaria ? "500" : "102";
  // Goods sold by weight get 0.250 to 2.500 kg in 0.001 steps. Other goods get 1 to 3 whole units.
  item.quantidade = produto.pesado ? Currency::FromUnits(aleatorio.Entre(250, 2500) * 10)
                                   : Currency::FromUnits(aleatorio.Entre(1, 3) * 10000);
  item.precoUnitario = Centavos(produto.precoCentavos);
  item.bruto = Multiplicar(item.quantidade, item.precoUnitario);
  if (aleatorio.Chance(1, 8)) {
    // Takes 5% of the gross in cents, rounded half up, and at least one cent. For a gross of 4.00:
    // 400 x 5 = 2000, (2000 + 50) / 100 = 20 cents.
    item.desconto = Centavos(std::max<std::int64_t>(1, (item.bruto.Units() / 100 * 5 + 50) / 100));
  }
  if (aleatorio.Chance(1, 25)) item.outros = Centavos(50);
  return item;
}

// What a number of the sequence is.
enum class Tipo { ComXML, SemXML, Inutilizado };

// One slot of the shuffled sequence. A voided range uses as many numbers as its length, every
// other kind uses one.
struct Unidade {
  Tipo tipo;
  int indice;  // documents with XML: their index; voided ranges: their length
};

// Spreads the numbers over the shop hours (08:00 to 22:00) of the days of the period, in
// number order.
DateTime MomentoDoNumero(const ParametrosDemo& parametros, std::size_t posicao,
                         std::size_t quantidade) {
  // Each number gets the midpoint of an equal share of the period, and the fraction of a day is
  // mapped onto the 14 shop hours. With 30 days and 3000 numbers, position 0 gives x = 0.005: day
  // 0, floor(0.005 x 50400) = 252 s, so 08:04:12. Times only grow with `posicao`, so number order
  // is time order. `quantidade` is at least 1, because the caller has at least one unit.
  const double x =
      (static_cast<double>(posicao) + 0.5) * parametros.dias / static_cast<double>(quantidade);
  const double dia = std::floor(x);
  const double segundos = std::floor((x - dia) * 14 * 3600);
  return DateTime(parametros.inicio.Days() + dia + (8 * 3600 + segundos) / 86400.0);
}

// Pads on the left to `largura`. Longer values are returned whole, never cut.
std::string Zeros(std::int64_t valor, int largura) {
  std::string texto = std::to_string(valor);
  if (static_cast<int>(texto.size()) < largura) texto.insert(0, largura - texto.size(), '0');
  return texto;
}

std::string ChaveNFCe(const Emitente& emitente, const DocumentoDemo& documento) {
  std::string chave;
  // Emission type 9 marks a contingency document and 1 a normal one. A key that cannot be composed
  // throws rather than leaving a bad document.
  if (!fiscal::GerarChave(chave, emitente.codigoUF, documento.codigoNumerico, kModeloNFCe,
                          documento.serie, documento.numero, documento.contingencia ? 9 : 1,
                          documento.emissao, emitente.cnpj)) {
    throw std::logic_error("chave da NFC-e de demonstração não pôde ser composta");
  }
  // Keeps what GerarChave wrote from its fourth character on.
  return chave.substr(3);
}

// The CF-e key: state, year and month, CNPJ, model 59, SAT serial number, receipt number,
// numeric code and the modulo-11 check digit.
std::string ChaveCFe(const Emitente& emitente, const DocumentoDemo& documento) {
  const auto partes = documento.emissao.Decode();
  // Field widths 2+2+2+14+2+9+6+6 give 43 digits, and the check digit makes 44. This holds only
  // while each value fits its width, since Zeros never cuts a value.
  std::string chave = Zeros(emitente.codigoUF, 2) + Zeros(partes.year % 100, 2) +
                      Zeros(partes.month, 2) + emitente.cnpj + "59" + Zeros(documento.serie, 9) +
                      Zeros(documento.numero, 6) + Zeros(documento.codigoNumerico, 6);
  int digito = 0;
  fiscal::GerarDigito(digito, chave);
  return chave + std::to_string(digito);
}

// The sale mirrors the document's number, key, total and emission moment. Its cash-register date
// is the emission date.
VendaDemo VendaDoDocumento(const DocumentoDemo& documento, Aleatorio& aleatorio,
                           const Emitente& emitente) {
  VendaDemo venda;
  venda.modelo = documento.modelo;
  venda.dataCaixa = documento.emissao.DatePart();
  venda.total = documento.total;
  venda.chave = documento.chave;
  venda.numero = documento.numero;
  venda.dataEmissao = documento.emissao.DatePart();
  venda.horaEmissao = documento.emissao.TimePart();
  // Sent 3 to 40 seconds after emission.
  venda.dataEnvio = DateTime(documento.emissao.Days() + aleatorio.Entre(3, 40) / 86400.0);
  if (documento.modelo == kModeloSAT) venda.numeroSerieSAT = emitente.numeroSerieSAT;
  if (documento.cancelado) venda.situacaoVenda = 'C';
  venda.itens = documento.itens;
  // About one sale in seven gets an extra cancelled item at a random position, the end included.
  // It is added after the total is copied, so the total still counts only the document's items.
  if (aleatorio.Chance(1, 7)) {
    ItemDemo cancelado = NovoItem(aleatorio);
    cancelado.cancelado = true;
    const auto posicao = aleatorio.Entre(0, static_cast<std::int64_t>(venda.itens.size()));
    venda.itens.insert(venda.itens.begin() + posicao, cancelado);
  }
  return venda;
}

// The documents, voided ranges and sales of one kind.
void PlanejarTipo(LojaDemo& loja, const ParametrosDemo& parametros, int modelo, int documentos,
                  int vendas, Aleatorio& aleatorio) {
  const bool nfce = modelo == kModeloNFCe;
  const Emitente& emitente = loja.emitente;

  int semVenda = 0;
  for (int i = 0; i < documentos; ++i) semVenda += i % 40 == 3;
  // NFC-e only: one voided range of 3 numbers per 5000 documents, and at least one when there are
  // any documents. SAT gets none.
  const int faixas = nfce && documentos > 0 ? std::max(1, documentos / 5000) : 0;
  // Fills the requested sales with sales that have no XML. Each voided range also brings one sale.
  // With 100 documents and 120 sales: 3 without a sale, 1 range, 120 - 97 - 1 = 22 without XML,
  // and 97 + 22 + 1 = 120 sales in all.
  const int semXML = std::max(0, vendas - (documentos - semVenda) - faixas);

  std::vector<Unidade> unidades;
  for (int i = 0; i < documentos; ++i) unidades.push_back({Tipo::ComXML, i});
  for (int i = 0; i < semXML; ++i) unidades.push_back({Tipo::SemXML, i});
  for (int i = 0; i < faixas; ++i) unidades.push_back({Tipo::Inutilizado, 3});
  // Fisher–Yates shuffle driven by the seeded generator, so the mix of kinds along the number
  // sequence is repeatable.
  for (std::size_t i = unidades.size(); i > 1; --i) {
    std::swap(unidades[i - 1], unidades[aleatorio.Entre(0, static_cast<std::int64_t>(i) - 1)]);
  }
  // Total numbers taken by the units, which spreads the timestamps over the whole period.
  std::size_t totalNumeros = 0;
  for (const Unidade& unidade : unidades) {
    totalNumeros += unidade.tipo == Tipo::Inutilizado ? unidade.indice : 1;
  }

  std::vector<DocumentoDemo>& lista = nfce ? loja.documentosNFCe : loja.documentosSAT;
  int numero = nfce ? kPrimeiroNumeroNFCe : kPrimeiroNumeroSAT;
  std::size_t posicao = 0;
  int semXMLContados = 0;
  for (const Unidade& unidade : unidades) {
    if (unidade.tipo == Tipo::Inutilizado) {
      InutilizacaoDemo faixa;
      faixa.serie = emitente.serieNFCe;
      faixa.inicial = numero;
      faixa.final = numero + unidade.indice - 1;
      faixa.recebimento = MomentoDoNumero(parametros, posicao, totalNumeros);
      // The 12 digits drawn here (up to 10 digits) are zero-padded to a fixed width.
      faixa.protocolo = "135" + Zeros(aleatorio.Entre(0, 9'999'999'999LL), 12);
      loja.inutilizacoes.push_back(faixa);

      // The till had started a sale on the first voided number.
      DocumentoDemo anulado;
      // This document only composes a key for the sale. It is not added to the document list, so
      // no XML is written for it.
      anulado.modelo = modelo;
      anulado.numero = numero;
      anulado.serie = emitente.serieNFCe;
      anulado.codigoNumerico = static_cast<int>(aleatorio.Entre(10'000'000, 99'999'999));
      anulado.emissao = faixa.recebimento;
      anulado.chave = ChaveNFCe(emitente, anulado);
      VendaDemo venda;
      venda.modelo = modelo;
      venda.dataCaixa = faixa.recebimento.DatePart();
      venda.chave = anulado.chave;
      venda.numero = numero;
      venda.situacaoVenda = 'C';
      // The voided-number sale has no emission time, so NumerarVendas places it at the start of
      // its day.
      venda.statusFiscal = 'I';
      const int quantidadeItens = static_cast<int>(aleatorio.Entre(1, 3));
      for (int k = 0; k < quantidadeItens; ++k) venda.itens.push_back(NovoItem(aleatorio));
      for (const ItemDemo& item : venda.itens) venda.total = venda.total + item.Liquido();
      loja.vendas.push_back(std::move(venda));

      // Skips the whole range and its timestamp slots, so the next document follows the range's
      // last number.
      numero += unidade.indice;
      posicao += unidade.indice;
      continue;
    }

    DocumentoDemo documento;
    documento.modelo = modelo;
    documento.numero = numero++;
    // NFC-e uses the store's series. SAT puts the SAT serial number in the same field, and
    // ChaveCFe writes it into the key.
    documento.serie = nfce ? emitente.serieNFCe : emitente.numeroSerieSAT;
    documento.codigoNumerico = nfce ? static_cast<int>(aleatorio.Entre(10'000'000, 99'999'999))
                                    : static_cast<int>(aleatorio.Entre(100'000, 999'999));
    documento.emissao = MomentoDoNumero(parametros, posicao++, totalNumeros);
    documento.chave = nfce ? ChaveNFCe(emitente, documento) : ChaveCFe(emitente, documento);
    if (nfce) documento.protocolo = "135" + Zeros(aleatorio.Entre(0, 9'999'999'999LL), 12);
    const int quantidadeItens = static_cast<int>(aleatorio.Entre(1, 4));
    for (int k = 0; k < quantidadeItens; ++k) documento.itens.push_back(NovoItem(aleatorio));
    for (const ItemDemo& item : documento.itens) documento.total = documento.total + item.Liquido();

    const int caso = unidade.indice;
    const bool comXML = unidade.tipo == Tipo::ComXML;
    // The odd cases of a real month apply only to NFC-e documents with XML, chosen by their index.
    if (parametros.mesReal && nfce && comXML) {
      documento.cStat = caso == kCasoDenegado ? 302 : documento.cStat;
      documento.arquivoRepetido = caso == kCasoRepetido;
      documento.arquivoQuebrado = caso == kCasoQuebrado;
      if (caso == kCasoContingencia) {
        documento.cStat = 0;
        documento.contingencia = true;
        // The key is built again because contingency changes the emission type it encodes.
        documento.chave = ChaveNFCe(emitente, documento);
      }
    }
    if (unidade.tipo == Tipo::SemXML) {
      documento.xmlNaPasta = false;
      VendaDemo venda = VendaDoDocumento(documento, aleatorio, emitente);
      // Counters 4, 9, 14, ...: every fifth sale without XML is left in contingency, never sent.
      if (semXMLContados++ % 5 == 4) {  // in contingency, never sent
        venda.statusFiscal = 'O';
        venda.dataEnvio.reset();
      }
      loja.vendas.push_back(std::move(venda));
    } else if (caso % 40 != 3) {
      // NFC-e documents at indices 9, 54, 99, ... are cancelled. SAT receipts are cancelled only
      // in a real month. The flag is set before VendaDoDocumento, so the sale is marked 'C' too.
      documento.cancelado = (nfce || parametros.mesReal) && caso % 45 == 9;
      VendaDemo venda = VendaDoDocumento(documento, aleatorio, emitente);
      // At indices 5, 55, 105, ... the sale's total is one cent more than the document's.
      if (caso % 50 == 5) venda.total = venda.total + Centavos(1);
      // At indices 7, 67, 127, ... the sale has no key.
      if (caso % 60 == 7) venda.chave.reset();
      if (documento.cStat == 302) {
        venda.situacaoVenda = 'C';
        venda.statusFiscal = 'D';
      }
      if (documento.contingencia) {
        venda.statusFiscal = 'O';
        venda.dataEnvio.reset();
      }
      loja.vendas.push_back(std::move(venda));
    }
    lista.push_back(std::move(documento));
  }
  if (nfce) return;
  // A cancelled receipt has a cancellation receipt of its own, numbered after the period's.
  for (std::size_t i = 0; i < lista.size(); ++i) {
    if (!lista[i].cancelado) continue;
    DocumentoDemo recibo;
    recibo.modelo = modelo;
    recibo.numero = numero++;
    recibo.serie = emitente.numeroSerieSAT;
    recibo.codigoNumerico = static_cast<int>(aleatorio.Entre(100'000, 999'999));
    // The receipt is issued 300 seconds after the original.
    recibo.emissao = DateTime(lista[i].emissao.Days() + 300.0 / 86400);
    recibo.chave = ChaveCFe(emitente, recibo);
    recibo.total = lista[i].total;
    // Holds the original's index into documentosSAT, which GravarPastasXML uses later. It stays
    // valid because that list is not changed afterwards.
    loja.cancelamentosSAT.push_back({i, std::move(recibo)});
  }
}

// Control numbers count the sales of each cash-register day in the order they were made.
void NumerarVendas(std::vector<VendaDemo>& vendas) {
  // Sort key: cash-register date plus emission time. A sale without a time sorts at the start of
  // its day.
  const auto momento = [](const VendaDemo& venda) {
    return venda.dataCaixa.Days() + (venda.horaEmissao ? venda.horaEmissao->Days() : 0.0);
  };
  std::stable_sort(
      vendas.begin(), vendas.end(),
      [&momento](const VendaDemo& a, const VendaDemo& b) { return momento(a) < momento(b); });
  std::map<double, int> controles;
  // NFC-e and SAT sales share one count per day. Three sales on one day get 1, 2 and 3, and the
  // next day starts again at 1. stable_sort keeps ties in planning order.
  for (VendaDemo& venda : vendas) venda.controle = ++controles[venda.dataCaixa.Days()];
}

void GravarArquivo(const std::filesystem::path& arquivo, const std::string& conteudo) {
  // Opens in binary and truncates any older file. It throws if opening or writing failed.
  std::ofstream saida(arquivo, std::ios::binary | std::ios::trunc);
  saida.write(conteudo.data(), static_cast<std::streamsize>(conteudo.size()));
  if (!saida) throw std::runtime_error("Não foi possível gravar " + arquivo.string());
}

// Where a month's files go: all in the folder itself, or, for a real month, in a sub-folder
// per day (the last days in the month's ZIP archive) and in named sub-folders.
class PastaDoMes {
 public:
  PastaDoMes(std::filesystem::path pasta, bool mesReal)
      : pasta_(std::move(pasta)), mesReal_(mesReal) {}

  // A document of the day `emissao`.
  void Gravar(DateTime emissao, const std::string& nome, const std::string& conteudo) {
    // Outside a real month, every document is written straight into the folder.
    if (!mesReal_) {
      GravarArquivo(pasta_ / nome, conteudo);
      return;
    }
    const auto p = emissao.Decode();
    const std::string dia = Zeros(p.year, 4) + "-" + Zeros(p.month, 2) + "-" + Zeros(p.day, 2);
    // Days before the 21st get a YYYY-MM-DD folder. Later days are held in memory for the ZIP.
    if (p.day < kPrimeiroDiaNoZip) {
      GravarEm(dia, nome, conteudo);
      return;
    }
    // The archive is named after the first and last buffered days. Documents come in number order,
    // which is time order, so these are the earliest and latest days.
    if (zip_.empty()) primeiroDia_ = dia;
    ultimoDia_ = dia;
    zip_.emplace_back(dia + "/" + nome, conteudo);
  }

  // A file of the named sub-folder (the folder itself, when the month is not a real one).
  void GravarEm(const std::string& subpasta, const std::string& nome, const std::string& conteudo) {
    const std::filesystem::path destino = mesReal_ ? pasta_ / subpasta : pasta_;
    std::filesystem::create_directories(destino);
    GravarArquivo(destino / nome, conteudo);
  }

  // Must be called after the last Gravar, or the buffered days are never written. Nothing is
  // written when no day reached the ZIP.
  void Concluir() {
    if (zip_.empty()) return;
    GravarZip(pasta_ / (primeiroDia_ + "_a_" + ultimoDia_ + ".zip"), zip_);
  }

 private:
  std::filesystem::path pasta_;
  bool mesReal_;
  std::vector<MembroDemo> zip_;
  std::string primeiroDia_;
  std::string ultimoDia_;
};

}  // namespace

LojaDemo PlanejarLoja(const ParametrosDemo& parametros) {
  // At least one day, and no negative counts.
  if (parametros.dias < 1 || parametros.documentosNFCe < 0 || parametros.documentosSAT < 0 ||
      parametros.vendasNFCe < 0 || parametros.vendasSAT < 0) {
    throw std::invalid_argument("tamanhos da loja de demonstração inválidos");
  }
  LojaDemo loja;
  loja.emitente = EmitentePadrao(parametros.crt);
  loja.mesReal = parametros.mesReal;
  loja.inicio = parametros.inicio.DatePart();
  loja.fim = DateTime(loja.inicio.Days() + parametros.dias - 1);
  // The NFC-e draws come before the SAT draws. Swapping these calls would change the whole store
  // for a given seed.
  Aleatorio aleatorio(parametros.semente);
  PlanejarTipo(loja, parametros, kModeloNFCe, parametros.documentosNFCe, parametros.vendasNFCe,
               aleatorio);
  PlanejarTipo(loja, parametros, kModeloSAT, parametros.documentosSAT, parametros.vendasSAT,
               aleatorio);
  NumerarVendas(loja.vendas);
  return loja;
}

void GravarPastasXML(const LojaDemo& loja, const std::filesystem::path& pastaNFCe,
                     const std::filesystem::path& pastaSAT) {
  std::filesystem::create_directories(pastaNFCe);
  std::filesystem::create_directories(pastaSAT);
  PastaDoMes nfce(pastaNFCe, loja.mesReal);
  for (const DocumentoDemo& documento : loja.documentosNFCe) {
    if (!documento.xmlNaPasta) continue;
    const std::string xml = XmlNFCe(loja.emitente, documento);
    // Only the first half of the XML is written, and no copy or cancellation file follows it.
    if (documento.arquivoQuebrado) {
      nfce.Gravar(documento.emissao, NomeNFCeAutorizada(documento), xml.substr(0, xml.size() / 2));
      continue;
    }
    nfce.Gravar(documento.emissao, NomeNFCeAutorizada(documento), xml);
    if (documento.arquivoRepetido) {
      nfce.GravarEm("Reenviados", NomeNFCeAutorizada(documento), xml);
    }
    if (!documento.cancelado) continue;
    // A real month keeps cancellation events in "Cancelados". Otherwise the cancellation lies next
    // to the document.
    if (loja.mesReal) {
      nfce.GravarEm("Cancelados", NomeEventoCancelamento(documento),
                    XmlCancelamentoNFCe(loja.emitente, documento));
    } else {
      nfce.Gravar(documento.emissao, NomeCancelamentoNFCe(documento),
                  XmlCancelamentoNFCe(loja.emitente, documento));
    }
  }
  for (const InutilizacaoDemo& inutilizacao : loja.inutilizacoes) {
    nfce.GravarEm("Inutilizadas", NomeInutilizacao(loja.emitente, inutilizacao),
                  XmlInutilizacao(loja.emitente, inutilizacao));
  }
  nfce.Concluir();

  PastaDoMes sat(pastaSAT, loja.mesReal);
  for (const DocumentoDemo& documento : loja.documentosSAT) {
    if (!documento.xmlNaPasta) continue;
    sat.Gravar(documento.emissao, NomeCFeSAT(documento), XmlCFeSAT(loja.emitente, documento));
  }
  // Cancellation receipts always go to "Cancelados", or to the folder itself outside a real month,
  // whatever their day.
  for (const LojaDemo::CancelamentoSAT& cancelamento : loja.cancelamentosSAT) {
    sat.GravarEm("Cancelados", NomeCancelamentoCFe(cancelamento.recibo),
                 XmlCancelamentoCFe(loja.emitente, loja.documentosSAT[cancelamento.cancelado],
                                    cancelamento.recibo));
  }
  sat.Concluir();
}

ArquivosDemo CriarLojaDemo(const LojaDemo& loja, const std::filesystem::path& destino) {
  ArquivosDemo arquivos{destino / "loja.fdb", destino / "nfce", destino / "sat"};
  std::filesystem::create_directories(destino);
  // Old output is deleted first, so Attachment::Create gets a new file and no XML from an earlier
  // run stays in the folders.
  std::filesystem::remove(arquivos.banco);
  std::filesystem::remove_all(arquivos.pastaNFCe);
  std::filesystem::remove_all(arquivos.pastaSAT);
  // The XML folders are written before the database.
  GravarPastasXML(loja, arquivos.pastaNFCe, arquivos.pastaSAT);
  GravarBanco(loja, arquivos.banco);
  return arquivos;
}

}  // namespace ruz::demo
