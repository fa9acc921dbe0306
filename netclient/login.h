// The challenge login to the product's server and the anonymous form that
// drops the challenge.
#pragma once

#define REQ_LOGIN 1
#define LOGIN_MESSAGE_SIZE 89

// -1 after logging why when the password given is longer than the login can
// carry; 0 otherwise. Nothing is sent either way.
int refuse_long_password();
int server_login_send(int socket);
int server_login_reply(int socket);
int server_login(int socket);
// Reads and drops the 4-byte challenge of a request that needs no account; 0 ok.
int skip_server_challenge(int socket);
// server_login on server_socket unless already logged in; a failure closes the
// connection. Returns server_login's result.
int ensure_server_login();
