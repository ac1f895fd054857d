/*
 * Builds an NFC-e in memory as one string: the fixed header groups, then one det group per item
 * from Item, then fixed totals, payment, signature and protocol. Accented letters are single 8-bit
 * escapes (Windows-1252), so callers that need UTF-8 must convert the text themselves. Only the
 * item lines vary with the requested count; every other part of the document, the totals included,
 * is the same text whatever the count. Item and NFCe share the item format: NFCe appends Item(n)
 * for n counting from 1.
 */
#pragma once

// An NFC-e written like the ones stores issue, as 8-bit (Windows-1252) text, with as many item
// lines as asked, for the fiscal benchmarks.

#include <string>

namespace ruz::fiscal {

// Numbers derive from n: cProd is 7890000 + n and cEAN is "78912345" followed by 10000 + n, so n =
// 3 gives 7890003 and 7891234510003. The name holds an escaped ampersand and 8-bit letters, and
// each item ends with CRLF. The literal is split after \xDA because a hex escape would otherwise
// absorb the following C.
inline std::string Item(int n) {
  const std::string i = std::to_string(n);
  return "<det nItem=\"" + i + "\"><prod><cProd>" + std::to_string(7890000 + n) +
         "</cProd><cEAN>78912345" + std::to_string(10000 + n) +
         "</cEAN><xProd>REFRIGERANTE COLA 2L P\xC3O DE A\xC7\xDA"
         "CAR &amp; CIA " +
         i +
         "</xProd><NCM>22021000</NCM><CEST>0300700</CEST><CFOP>5405</CFOP><uCom>UN</uCom>"
         "<qCom>2.0000</qCom><vUnCom>8.9900000000</vUnCom><vProd>17.98</vProd>"
         "<cEANTrib>7891234510000</cEANTrib><uTrib>UN</uTrib><qTrib>2.0000</qTrib>"
         "<vUnTrib>8.9900000000</vUnTrib><vDesc>0.50</vDesc><indTot>1</indTot></prod>"
         "<imposto><vTotTrib>5.12</vTotTrib><ICMS><ICMSSN500><orig>0</orig><CSOSN>500</CSOSN>"
         "<vBCSTRet>0.00</vBCSTRet><vICMSSTRet>0.00</vICMSSTRet></ICMSSN500></ICMS>"
         "<PIS><PISNT><CST>04</CST></PISNT></PIS><COFINS><COFINSNT><CST>04</CST></COFINSNT>"
         "</COFINS></imposto><infAdProd>Lote " +
         i + "</infAdProd></det>\r\n";
}

// The literal is split after \xC1 for the same reason: a hex escape swallows any hex digit that
// follows it, and C is one.
inline std::string NFCe(int itens) {
  std::string doc =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
      "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe "
      "xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
      "<infNFe versao=\"4.00\" Id=\"NFe35200312345678000190650010000012341000012345\">\r\n"
      "<ide><cUF>35</cUF><cNF>00001234</cNF><natOp>VENDA AO CONSUMIDOR</natOp><mod>65</mod>"
      "<serie>1</serie><nNF>1234</nNF><dhEmi>2020-03-11T15:32:17-03:00</dhEmi><tpNF>1</tpNF>"
      "<idDest>1</idDest><cMunFG>3550308</cMunFG><tpImp>4</tpImp><tpEmis>1</tpEmis><cDV>5</cDV>"
      "<tpAmb>1</tpAmb><finNFe>1</finNFe><indFinal>1</indFinal><indPres>1</indPres>"
      "<procEmi>0</procEmi><verProc>Velmor 2.1</verProc></ide>\r\n"
      "<emit><CNPJ>12345678000190</CNPJ><xNome>MERCEARIA S\xC3O JO\xC3O LTDA</xNome>"
      "<xFant>MERCEARIA</xFant><enderEmit><xLgr>RUA DAS AC\xC1"
      "CIAS</xLgr><nro>100</nro>"
      "<xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>S\xC3O PAULO</xMun><UF>SP</UF>"
      "<CEP>01001000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais><fone>1133334444</fone>"
      "</enderEmit><IE>111222333444</IE><CRT>1</CRT></emit>\r\n";
  // Items are numbered from 1; a count of zero or less adds no det group.
  for (int n = 1; n <= itens; ++n) doc += Item(n);
  // The totals are fixed and match ten items: 10 × 17.98 = 179.80 in products, minus 10 × 0.50 =
  // 5.00 in discounts, gives vNF 174.80. The signature value and certificate are runs of 344 and
  // 2400 repeated letters, about 2.7 KB that the reader must scan past.
  doc +=
      "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson>"
      "<vBCST>0.00</vBCST><vST>0.00</vST><vProd>179.80</vProd><vFrete>0.00</vFrete>"
      "<vSeg>0.00</vSeg><vDesc>5.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI><vPIS>0.00</vPIS>"
      "<vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>174.80</vNF><vTotTrib>51.20</vTotTrib>"
      "</ICMSTot></total>\r\n<transp><modFrete>9</modFrete></transp>"
      "<pag><detPag><tPag>01</tPag><vPag>174.80</vPag></detPag></pag>"
      "<infAdic><infCpl>Obrigado pela prefer\xEAncia</infCpl></infAdic></infNFe>"
      "<infNFeSupl><qrCode><![CDATA[https://www.nfce.fazenda.sp.gov.br/qrcode?p=3520]]></qrCode>"
      "</infNFeSupl><Signature><SignedInfo><Reference "
      "URI=\"#NFe3520\"><DigestValue>abc=</DigestValue>"
      "</Reference></SignedInfo><SignatureValue>" +
      std::string(344, 'Q') + "</SignatureValue><KeyInfo><X509Data><X509Certificate>" +
      std::string(2400, 'M') +
      "</X509Certificate></X509Data></KeyInfo></Signature></NFe><protNFe versao=\"4.00\">"
      "<infProt><tpAmb>1</tpAmb><verAplic>SP_NFCE</verAplic>"
      "<chNFe>35200312345678000190650010000012341000012345</chNFe>"
      "<dhRecbto>2020-03-11T15:32:20-03:00</dhRecbto><nProt>135200000012345</nProt>"
      "<digVal>abc=</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
      "</infProt></protNFe></nfeProc>\r\n";
  return doc;
}

}  // namespace ruz::fiscal
