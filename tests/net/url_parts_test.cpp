// URL parts by plain substring search, quirks included.
#include "net/url_parts.h"

#include <gtest/gtest.h>

namespace {

const char* const kFull =
    "http://anna:geheim@bilder.example:8080/fotos/urlaub.jpg?size=big&Q=8#oben";

TEST(UrlParts, every_selector_of_a_full_url) {
  EXPECT_EQ(url_part(kFull, URL_SCHEME), "http");
  EXPECT_EQ(url_part(kFull, URL_USER), "anna");
  EXPECT_EQ(url_part(kFull, URL_PASSWORD), "geheim");
  EXPECT_EQ(url_part(kFull, URL_HOST), "bilder.example");
  EXPECT_EQ(url_part(kFull, URL_PORT), "8080");
  EXPECT_EQ(url_part(kFull, URL_PATH), "fotos/urlaub.jpg");
  EXPECT_EQ(url_part(kFull, URL_PARAMETERS), "size=big&Q=8");
  EXPECT_EQ(url_part(kFull, URL_ANCHOR), "oben");
  EXPECT_EQ(url_part(kFull, "size"), "big");
  EXPECT_EQ(url_part(kFull, "q"), "8");  // names compare without letter case
  EXPECT_EQ(url_part(kFull, "missing"), "");
}

TEST(UrlParts, user_without_password_and_plain_hosts) {
  EXPECT_EQ(url_part("ftp://bob@host/x", URL_USER), "bob");
  EXPECT_EQ(url_part("ftp://bob@host/x", URL_PASSWORD), "");
  EXPECT_EQ(url_part("ftp://bob@host/x", URL_HOST), "host");
  EXPECT_EQ(url_part("http://host", URL_HOST), "host");
  EXPECT_EQ(url_part("http://host", URL_PATH), "");
  EXPECT_EQ(url_part("http://host/", URL_PATH), "");
  EXPECT_EQ(url_part("http://host:81", URL_PORT), "81");
  EXPECT_EQ(url_part("http://host/a/b", URL_HOST), "host");
  EXPECT_EQ(url_part("http://host/a?x", URL_PATH), "a");
}

TEST(UrlParts, without_scheme_only_parameters_and_anchor_are_found) {
  const char* url = "host.example/path?a=1#top";
  EXPECT_EQ(url_part(url, URL_SCHEME), "");
  EXPECT_EQ(url_part(url, URL_USER), "");
  EXPECT_EQ(url_part(url, URL_PASSWORD), "");
  EXPECT_EQ(url_part(url, URL_HOST), "");
  EXPECT_EQ(url_part(url, URL_PORT), "");
  EXPECT_EQ(url_part(url, URL_PATH), "");
  EXPECT_EQ(url_part(url, URL_PARAMETERS), "a=1");
  EXPECT_EQ(url_part(url, URL_ANCHOR), "top");
  EXPECT_EQ(url_part(url, "a"), "1");
}

TEST(UrlParts, colon_in_the_path_starts_a_port_and_at_sign_moves_the_host) {
  // The first ":" after the host's start begins the port even inside the path.
  EXPECT_EQ(url_part("http://host/c:/x", URL_PORT), "");
  EXPECT_EQ(url_part("http://host/dir:name/x", URL_PORT), "name");
  EXPECT_EQ(url_part("http://host/dir:name/x", URL_HOST), "host");
  EXPECT_EQ(url_part("http://host/mail@other/x", URL_HOST), "other");
  EXPECT_EQ(url_part("http://host/mail@other/x", URL_USER), "host/mail");
}

TEST(UrlParts, parameter_names_match_whole_and_the_first_wins) {
  const char* url = "http://h/p?ab=1&a=2&a=3#x";
  EXPECT_EQ(url_part(url, "a"), "2");
  EXPECT_EQ(url_part(url, "AB"), "1");
  EXPECT_EQ(url_part("http://h/p?&&a=last#x", "a"), "last");
  EXPECT_EQ(url_part("http://h/p?a=", "a"), "");
  EXPECT_EQ(url_part("http://h/p?noequals", "noequals"), "");
  EXPECT_EQ(url_part(url, URL_PARAMETERS), "ab=1&a=2&a=3");
}

TEST(UrlParts, setting_present_parts_replaces_them) {
  EXPECT_EQ(url_set_part(kFull, URL_HOST, "andere.example"),
            "http://anna:geheim@andere.example:8080/fotos/urlaub.jpg?size=big&Q=8#oben");
  EXPECT_EQ(url_set_part(kFull, URL_PORT, "81"),
            "http://anna:geheim@bilder.example:81/fotos/urlaub.jpg?size=big&Q=8#oben");
  EXPECT_EQ(url_set_part(kFull, "size", "small"),
            "http://anna:geheim@bilder.example:8080/fotos/urlaub.jpg?size=small&Q=8#oben");
  EXPECT_EQ(url_set_part(kFull, URL_ANCHOR, ""),
            "http://anna:geheim@bilder.example:8080/fotos/urlaub.jpg?size=big&Q=8#");
}

TEST(UrlParts, setting_absent_parts_inserts_them_where_the_table_says) {
  EXPECT_EQ(url_set_part("http://host/p", URL_PORT, "8080"), "http://host:8080/p");
  EXPECT_EQ(url_set_part("http://host/p", URL_PASSWORD, "x"), "");  // no user name
  EXPECT_EQ(url_set_part("http://bob@host/p", URL_PASSWORD, "x"), "http://bob:x@host/p");
  EXPECT_EQ(url_set_part("http://host/p", URL_USER, "bob"), "http://bob@host/p");
  EXPECT_EQ(url_set_part("host/p", URL_SCHEME, "http://"), "http://host/p");
  EXPECT_EQ(url_set_part("http://host", URL_PATH, "a/b"), "http://host/a/b");
  EXPECT_EQ(url_set_part("http://host/p", URL_PARAMETERS, "a=1"), "http://host/p?a=1");
  EXPECT_EQ(url_set_part("http://host", URL_PARAMETERS, "a=1"), "");  // no path to append to
  EXPECT_EQ(url_set_part("http://host/p?a=1", URL_ANCHOR, "top"), "http://host/p?a=1#top");
  EXPECT_EQ(url_set_part("http://host/p", URL_ANCHOR, "top"), "http://host/p#top");
  EXPECT_EQ(url_set_part("host", URL_HOST, "x"), "");
  EXPECT_EQ(url_set_part("http://host/p?a=1#top", "b", "2"), "http://host/p?a=1&b=2#top");
  EXPECT_EQ(url_set_part("http://host/p", "b", "2"), "http://host/p?b=2");
  EXPECT_EQ(url_set_part("http://host", "b", "2"), "");
}

TEST(UrlParts, split_gives_what_the_http_client_needs) {
  EXPECT_EQ(url_split("http://h.example:8080/a/b?x=1#y", UrlRequest::Host), "h.example");
  EXPECT_EQ(url_split("http://h.example:8080/a/b?x=1#y", UrlRequest::Port), "8080");
  EXPECT_EQ(url_split("http://h.example:8080/a/b?x=1#y", UrlRequest::Path), "a/b");
  EXPECT_EQ(url_split("http://h.example:8080/a/b?x=1#y", UrlRequest::Target), "a/b?x=1#y");
  EXPECT_EQ(url_split("http://h.example", UrlRequest::Target), "");
  EXPECT_EQ(url_split("h.example/x", UrlRequest::Host), "");
}

}  // namespace
