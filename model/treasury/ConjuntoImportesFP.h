#pragma once

// The split of a document's payment among payment methods. The point-of-sale
// documents create one; its total is their OTRASFP column. So far it carries
// the total; the amounts per payment method come with the treasury.
class TConjuntoImportesFP {
public:
  void SetTotal(double value) { total_ = value; }
  double GetTotal() const { return total_; }

private:
  double total_ = 0;
};
