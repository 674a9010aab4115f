/*
 * Table tests for expand_path against a fake environment of fixed variables and a chosen profile
 * folder, so no real variable can change a result. Each case gives either the expansion or the
 * full error text and its cause. The cases cover $NAME and ${NAME}, :- defaults, $$, a $ with no
 * name after it, non-ASCII names, a value that is not valid UTF-8, and a leading tilde.
 */
#include "text/expand_path.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace {

// BAD holds a byte that is not valid UTF-8. TILDE shows that a tilde coming from a value stays
// literal.
const std::map<std::string, std::string> kVariables = {
    {"ORPATH", "/or"}, {"EMPTY", ""},  {"ÉTÉ", "summer"}, {"名前", "name"},
    {"٣", "three"},    {"TILDE", "~"}, {"BAD", "a\xff"},  {"A", "x"},
};

// The profile is captured by value, so a caller can pass no folder, or one that is not valid
// UTF-8.
common::expansion_environment fake(std::optional<std::string> profile = "/home/u") {
  return {
      .variable = [](const std::string& name) -> std::optional<std::string> {
        auto found = kVariables.find(name);
        if (found == kVariables.end()) return {};
        return found->second;
      },
      .profile_dir = [profile] { return profile; },
  };
}

const std::string kNotFound = "environment variable not found";

struct Case {
  std::string text;
  std::string want;        // the expansion, when it succeeds
  std::string want_error;  // the error text, when it fails
  // Defaults to the not-found cause, so only the BAD case needs to spell out its own.
  std::string want_cause = kNotFound;
};

TEST(ExpandPath, FollowsEveryRule) {
  // $NAME takes the longest run of name characters, so $ORPATH_X looks up ORPATH_X, while
  // ${ORPATH}_X stops at the brace. A default applies only to a missing variable, not to an empty
  // one. A tilde expands only when it stands alone or comes before a slash or backslash.
  const Case cases[] = {
      {"plain/path", "plain/path", ""},
      {"$ORPATH/app/x.js", "/or/app/x.js", ""},
      {"${ORPATH}/x", "/or/x", ""},
      {"${ORPATH}_X", "/or_X", ""},
      {"$ORPATH_X", "", "error looking key 'ORPATH_X' up: environment variable not found"},
      {"$UNSET/a", "", "error looking key 'UNSET' up: environment variable not found"},
      {"${UNSET}", "", "error looking key 'UNSET' up: environment variable not found"},
      {"${UNSET:-def}/a", "def/a", ""},
      {"${UNSET:-}", "", ""},
      {"${UNSET:-a:-b}", "a:-b", ""},
      {"${ORPATH:-def}", "/or", ""},
      {"${EMPTY:-def}", "", ""},
      {"${:-x}", "", "error looking key ':-x' up: environment variable not found"},
      {"${}", "", "error looking key '' up: environment variable not found"},
      {"${a b}", "", "error looking key 'a b' up: environment variable not found"},
      {"$$ORPATH", "$ORPATH", ""},
      {"$$$ORPATH", "$/or", ""},
      {"a$ b", "a$ b", ""},
      {"a$", "a$", ""},
      {"$/x", "$/x", ""},
      {"${ORPATH", "${ORPATH", ""},
      {"${ORPATH$ORPATH", "${ORPATH/or", ""},
      {"$ÉTÉ/$名前/$٣", "summer/name/three", ""},
      {"$A€", "x€", ""},
      {"\xff$A\xfe", "\xffx\xfe", ""},
      {"$BAD", "",
       "error looking key 'BAD' up: environment variable was not valid unicode: a\uFFFD",
       "environment variable was not valid unicode: a\uFFFD"},
      {"${BAD:-d}", "d", ""},
      {"~", "/home/u", ""},
      {"~/a", "/home/u/a", ""},
      {"~\\a", "/home/u\\a", ""},
      {"~/$ORPATH", "/home/u//or", ""},
      {"~a", "~a", ""},
      {"a/~/b", "a/~/b", ""},
      {"$TILDE/x", "~/x", ""},
      {"~/$UNSET", "", "error looking key 'UNSET' up: environment variable not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto got = common::expand_path(c.text, fake());
    if (c.want_error.empty()) {
      ASSERT_TRUE(got.ok()) << got.error();
      EXPECT_EQ(*got, c.want);
    } else {
      ASSERT_FALSE(got.ok()) << *got;
      EXPECT_EQ(got.error(), c.want_error);
      EXPECT_EQ(got.failure().cause, c.want_cause);
    }
  }
}

// Without a usable profile folder, the tilde stays as it is and the expansion still succeeds.
TEST(ExpandPath, LeavesTheTildeWithoutAUsableProfileFolder) {
  for (auto profile : {std::optional<std::string>(), std::optional<std::string>("/home/\xff")}) {
    auto got = common::expand_path("~/a", fake(profile));
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(*got, "~/a");
  }
}

}  // namespace
