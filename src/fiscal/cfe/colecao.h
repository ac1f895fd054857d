#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace ruz::fiscal::cfe {

// An ordered list that owns its items. Items live on the heap so that a reference returned by
// Add stays valid while more items are added; Clear destroys them all.
template <class Item>
class TColecao {
 public:
  TColecao() = default;
  TColecao(const TColecao&) = delete;
  TColecao& operator=(const TColecao&) = delete;

  Item& Add() { return *itens_.emplace_back(std::make_unique<Item>()); }

  // Zero-based; a position outside the list fails with std::out_of_range.
  Item& Items(std::size_t indice) { return *itens_.at(indice); }
  const Item& Items(std::size_t indice) const { return *itens_.at(indice); }

  std::size_t Count() const { return itens_.size(); }
  void Clear() { itens_.clear(); }

 private:
  std::vector<std::unique_ptr<Item>> itens_;
};

}  // namespace ruz::fiscal::cfe
