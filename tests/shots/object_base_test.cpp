// The state every play-field object starts from (players, shots and effects rely on it), and Delete
// reaching the flag word through the base.
#include <gtest/gtest.h>

#include <memory>

#include "stg/char_base.h"

namespace {

TEST(ObjectBase, StartsOpaqueCollidingAndAutoDeletedAndDeleteSetsItsFlagWord) {
  std::unique_ptr<CSTGObjectBase> object = std::make_unique<CSTGCharBase>();
  EXPECT_EQ(object->alpha, 255.0f);
  EXPECT_EQ(object->hitsPlayer, 1);
  EXPECT_EQ(object->hitsObjects, 1);
  EXPECT_EQ(object->autoDelete, 1);
  EXPECT_EQ(object->kind, CSTGObjectBase::kKindNone);
  EXPECT_EQ(object->deleteRequest, 0);
  object->Delete();
  EXPECT_EQ(object->deleteRequest, 1);
}

}  // namespace
