/*
 * Checks that the resource holder's image lists come in normal and greyed pairs that agree in
 * count and width. It also checks that FindImageList resolves a list by name only while a
 * TFResources object is alive, and that a greyed picture holds nothing but light greys.
 */
#include <gtest/gtest.h>

#include "app/FResources.h"
#include "tests/support/QtApp.h"

TEST(Resources, EveryListHasItsGreyedTwinAndIsLinkedByName) {
  testing_support::QtApp();
  {
    TFResources resources;
    const std::pair<TImageList*, TImageList*> pairs[] = {
        {&resources.imlBaseActions22px, &resources.imlBaseActions22px_disabled},
        {&resources.imlBaseActions32px, &resources.imlBaseActions32px_disabled}};
    for (const auto& [normal, disabled] : pairs) {
      EXPECT_EQ(disabled->Count(), normal->Count());
      EXPECT_EQ(disabled->Width(), normal->Width());
      // Each sampled index must give a non-null picture in both lists of the pair, so a greyed
      // list shorter than its normal twin fails here as well as on Count.
      for (int index : {0, 7, 87, 97, 131, 138, 141, 142, 171}) {
        EXPECT_FALSE(normal->Image(index).isNull()) << index;
        EXPECT_FALSE(disabled->Image(index).isNull()) << index;
      }
    }
    EXPECT_EQ(resources.imlBaseActions22px.Width(), 22);
    EXPECT_EQ(resources.imlBaseActions32px.Width(), 32);
    EXPECT_EQ(FindImageList("imlBaseActions22px"), &resources.imlBaseActions22px);
    EXPECT_EQ(FindImageList("imlBaseActions32px_disabled"), &resources.imlBaseActions32px_disabled);

    // A greyed picture holds only greys.
    QImage greyed = resources.imlBaseActions22px_disabled.Image(138);
    // Fully transparent pixels are skipped. Every other pixel needs equal red and green and a red
    // of at least 128.
    for (int y = 0; y < greyed.height(); ++y)
      for (int x = 0; x < greyed.width(); ++x) {
        QRgb pixel = greyed.pixel(x, y);
        if (qAlpha(pixel) == 0) continue;
        EXPECT_EQ(qRed(pixel), qGreen(pixel));
        EXPECT_GE(qRed(pixel), 128);
      }
  }
  // The holder was destroyed at the closing brace, so the same name that found its list above now
  // finds nothing.
  EXPECT_EQ(FindImageList("imlBaseActions22px"), nullptr);
}
