#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ruz::fiscal {

// An ordered list that owns its items. Items live on the heap so that a reference returned by
// Add stays valid while more items are added; Clear destroys them all.
template <class Item>
class TColecao {
 public:
  TColecao() = default;
  TColecao(const TColecao&) = delete;
  TColecao& operator=(const TColecao&) = delete;

  // Appends a new item built by its constructor (with the given arguments) and returns it.
  template <class... Argumentos>
  Item& Add(Argumentos&&... argumentos) {
    return *itens_.emplace_back(std::make_unique<Item>(std::forward<Argumentos>(argumentos)...));
  }

  // Zero-based; a position outside the list fails with std::out_of_range.
  Item& Items(std::size_t indice) { return *itens_[Verificado(indice)]; }
  const Item& Items(std::size_t indice) const { return *itens_[Verificado(indice)]; }
  Item& operator[](std::size_t indice) { return Items(indice); }
  const Item& operator[](std::size_t indice) const { return Items(indice); }

  std::size_t Count() const { return itens_.size(); }
  void Clear() { itens_.clear(); }

 private:
  std::size_t Verificado(std::size_t indice) const {
    if (indice >= itens_.size()) {
      throw std::out_of_range("Índice da lista fora dos limites (" + std::to_string(indice) +
                              "); a lista tem " + std::to_string(itens_.size()) + " itens.");
    }
    return indice;
  }

  std::vector<std::unique_ptr<Item>> itens_;
};

}  // namespace ruz::fiscal
