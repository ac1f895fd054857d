/*
 * Checks the defaults of a newly built document and detail item, the rule by which the stored
 * layout version is read back as a number and as attribute text, and how the item collections
 * grow, index and clear.
 */
#include "fiscal/nfe/nfe.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace ruz::fiscal::nfe {
namespace {

TEST(TNFe, ANewDocumentHoldsTheLayoutDefaults) {
  const TNFe nfe;
  EXPECT_EQ(nfe.Emit.EnderEmit.cPais, 1058);
  EXPECT_EQ(nfe.Emit.EnderEmit.xPais, "BRASIL");
  EXPECT_EQ(nfe.Dest.EnderDest.cPais, 1058);
  EXPECT_EQ(nfe.Dest.EnderDest.xPais, "BRASIL");
  EXPECT_EQ(nfe.Emit.CRT, TfcCRT::crtRegimeNormal);
  EXPECT_EQ(nfe.Det.Count(), 0u);
  EXPECT_EQ(nfe.pag.Count(), 0u);
  EXPECT_EQ(nfe.Ide.NFref.Count(), 0u);

  const TDetCollectionItem item;
  EXPECT_EQ(item.Imposto.ICMS.CST, TfcCSTIcms::cst00);
  EXPECT_EQ(item.Imposto.ICMS.CSOSN, TfcCSOSNIcms::csosnVazio);
  EXPECT_EQ(item.Imposto.ICMS.orig, TfcOrigemMercadoria::oeNacional);
}

TEST(TInfNFe, VersionReadsAsTwoUntilAPositiveOneIsStored) {
  struct Caso {
    double guardada;
    double lida;
    const char* texto;
  };
  // The stored value 3.999 reads back unchanged as a number but is written with two decimals,
  // giving "4.00"; a negative stored value reads as 2, like one never stored.
  const Caso casos[] = {
      {0, 2, "versao=\"2.00\""}, {-1, 2, "versao=\"2.00\""},    {3.1, 3.1, "versao=\"3.10\""},
      {4, 4, "versao=\"4.00\""}, {1.1, 1.1, "versao=\"1.10\""}, {3.999, 3.999, "versao=\"4.00\""},
  };
  for (const Caso& caso : casos) {
    TInfNFe inf;
    // The zero case never calls SetVersao, so it checks the untouched default rather than a stored
    // zero.
    if (caso.guardada != 0) inf.SetVersao(caso.guardada);
    EXPECT_DOUBLE_EQ(inf.Versao(), caso.lida) << caso.guardada;
    EXPECT_EQ(inf.VersaoStr(), caso.texto) << caso.guardada;
  }
}

TEST(TColecao, AddsReachesItemsByIndexAndClears) {
  TDetCollection det;
  for (int i = 1; i <= 3; ++i) det.Add().Prod.nItem = i;
  ASSERT_EQ(det.Count(), 3u);
  EXPECT_EQ(det[0].Prod.nItem, 1);
  EXPECT_EQ(det.Items(2).Prod.nItem, 3);

  // A reference stays valid while more items are added.
  TDetCollectionItem& primeiro = det[0];
  for (int i = 0; i < 100; ++i) det.Add();
  EXPECT_EQ(primeiro.Prod.nItem, 1);

  det.Clear();
  EXPECT_EQ(det.Count(), 0u);
  // After Clear no index is valid, so even index 0 must throw rather than reach a stale item.
  EXPECT_THROW(det.Items(0), std::out_of_range);
}

TEST(TColecao, AnIndexOutsideTheListFails) {
  TpagCollection pag;
  pag.Add();
  EXPECT_NO_THROW(pag[0]);
  EXPECT_THROW(pag[1], std::out_of_range);
  // The cast of -1 wraps to the largest size_t, so this checks the upper bound and not a signed
  // comparison.
  EXPECT_THROW(pag[static_cast<std::size_t>(-1)], std::out_of_range);
}

}  // namespace
}  // namespace ruz::fiscal::nfe
