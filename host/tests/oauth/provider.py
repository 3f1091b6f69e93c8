#!/usr/bin/python3
"""A stand-in account provider for the host's tests: HTTPS on 127.0.0.1 with a certificate of a
test authority made here with openssl, answering whatever routes the test sets, minting identity
tokens with PyJWT (never with the code under test) and logging every request it receives.

Usage: provider.py WORKDIR — prints one JSON line {"port": P, "ca": PATH} once it listens.

Control (over the same HTTPS port, form-encoded bodies):
  POST /__routes  routes=<JSON {path: route}>   replaces those paths' routes
  POST /__mint    spec=<JSON mint spec>          answers the token text
  GET  /__log                                    every request so far, as JSON
  GET  /__jwks                                   the public keys as a JWK Set

A route is {"kind": "static", "status": 200, "body": <text or JSON>, "type": "application/json"}
or {"kind": "authorize", "redirect": {extra query members}} (redirects to redirect_uri with the
request's state and a code, and remembers the request's nonce) or {"kind": "token", "status": 200,
"answer": {...}, "mint": <mint spec>} (checks the PKCE verifier against the authorization's
challenge, then answers JSON with id_token minted at request time; "$nonce" in the spec's claims
becomes the last authorization's nonce). A list of routes is served one per
request, the last one repeating.

A route {"kind": "stream", "status": 200, "pieces": [text | {"hex": bytes} | {"pause": seconds}], "end": "end"|"cut"|"hang"}
answers text/event-stream with chunked transfer encoding, one chunk per text piece, pausing where
asked, then ends the body properly, cuts the connection without ending it, or holds it open for a
minute. A route {"kind": "sheets", "url": U} checks the request against the Google Sheets API v4
Spreadsheet shape (and the bearer token) and answers {"spreadsheetId", "spreadsheetUrl": U}, or a
Google-style 400 naming the first problem.

A mint spec: {"claims": {...}, "header": {...extra header members}, "key": "k1"|"k2"|"weak",
"alg": "RS256"|"none"|"HS256-public"|"e1-forgery", "tamper": {claims merged into the payload after
signing}, "header_text"/"payload_text": the exact JSON texts to sign instead (RS256 only)}.
"weak" is a 1024-bit key; "e1-forgery" signs for a key whose exponent is 1, where the signature is
the padded digest itself. GET /__weak_jwks answers the JWK Set of those two keys ("weak", "e1").
"""
import base64
import hashlib
import hmac
import json
import os
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

import jwt
from cryptography.hazmat.primitives import serialization

workdir = sys.argv[1]
os.makedirs(workdir, exist_ok=True)


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, cwd=workdir, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


# The test authority and the server's certificate for 127.0.0.1 and localhost; made once per folder.
if not os.path.exists(os.path.join(workdir, "server.pem")):
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
            "-subj", "/CN=Ledgora test CA", "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr",
            "-subj", "/CN=127.0.0.1")
    with open(os.path.join(workdir, "server.ext"), "w") as ext:
        ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nextendedKeyUsage=serverAuth\n")
    openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
            "-out", "server.pem", "-days", "2", "-extfile", "server.ext")
    for kid in ("k1", "k2"):
        openssl("genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", kid + ".key")
    openssl("genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:1024", "-out", "weak.key")

keys = {}
for kid in ("k1", "k2", "weak"):
    with open(os.path.join(workdir, kid + ".key"), "rb") as f:
        keys[kid] = serialization.load_pem_private_key(f.read(), password=None)


def b64url(data):
    return base64.urlsafe_b64encode(data).rstrip(b"=").decode()


def jwk(kid):
    numbers = keys[kid].public_key().public_numbers()
    as_bytes = lambda n: n.to_bytes((n.bit_length() + 7) // 8, "big")
    return {"kty": "RSA", "kid": kid, "use": "sig", "alg": "RS256", "n": b64url(as_bytes(numbers.n)),
            "e": b64url(as_bytes(numbers.e))}


def weak_jwks():
    e1 = dict(jwk("k1"), kid="e1", e=b64url(b"\x01"))
    return {"keys": [jwk("weak"), e1]}


def sign_rs256(signing_input, kid):
    from cryptography.hazmat.primitives import hashes
    from cryptography.hazmat.primitives.asymmetric import padding
    return b64url(keys[kid].sign(signing_input.encode(), padding.PKCS1v15(), hashes.SHA256()))


def e1_signature(signing_input):
    """With e = 1, "verifying" raises the signature to the first power: the EMSA-PKCS1-v1_5
    encoding of the digest passes as its own signature, with no private key at all."""
    size = (keys["k1"].public_key().public_numbers().n.bit_length() + 7) // 8
    info = bytes.fromhex("3031300d060960864801650304020105000420") + hashlib.sha256(signing_input.encode()).digest()
    return b64url(b"\x00\x01" + b"\xff" * (size - len(info) - 3) + b"\x00" + info)


def public_pem(kid):
    return keys[kid].public_key().public_bytes(serialization.Encoding.PEM,
                                                serialization.PublicFormat.SubjectPublicKeyInfo)


lock = threading.Lock()
routes = {}
log = []
last_nonce = [None]
challenges = {}  # code -> the authorization's code_challenge


def substitute(value):
    if value == "$nonce":
        return last_nonce[0]
    if isinstance(value, dict):
        return {k: substitute(v) for k, v in value.items()}
    if isinstance(value, list):
        return [substitute(v) for v in value]
    return value


def mint(spec):
    claims = substitute(spec.get("claims", {}))
    header = dict(spec.get("header", {"kid": spec.get("key", "k1")}))
    alg = spec.get("alg", "RS256")
    if "header_text" in spec or "payload_text" in spec:
        head = b64url(spec.get("header_text", json.dumps({"alg": "RS256", "typ": "JWT", **header})).encode())
        body = b64url(spec.get("payload_text", json.dumps(claims)).encode())
        return f"{head}.{body}.{sign_rs256(f'{head}.{body}', spec.get('key', 'k1'))}"
    if alg == "e1-forgery":
        head = b64url(json.dumps({"alg": "RS256", "typ": "JWT", "kid": "e1"}).encode())
        body = b64url(json.dumps(claims).encode())
        return f"{head}.{body}.{e1_signature(f'{head}.{body}')}"
    if alg == "RS256":
        token = jwt.encode(claims, keys[spec.get("key", "k1")], algorithm="RS256", headers=header)
    elif alg == "none":
        token = jwt.encode(claims, None, algorithm="none", headers=header)
    elif alg == "HS256-public":
        # The classic confusion: HMAC keyed with the RSA public key that the verifier trusts.
        head = b64url(json.dumps({"alg": "HS256", "typ": "JWT", **header}).encode())
        body = b64url(json.dumps(claims).encode())
        mac = hmac.new(public_pem(spec.get("key", "k1")), f"{head}.{body}".encode(), hashlib.sha256).digest()
        token = f"{head}.{body}.{b64url(mac)}"
    else:
        raise ValueError(alg)
    if "tamper" in spec:
        head, body, sig = token.split(".")
        payload = json.loads(base64.urlsafe_b64decode(body + "=" * (-len(body) % 4)))
        payload.update(spec["tamper"])
        token = ".".join([head, b64url(json.dumps(payload).encode()), sig])
    return token


def check_spreadsheet(body):
    """The first way `body` is not a Spreadsheet the Sheets API v4 would create, or None."""
    def number(value, where, minimum=0):
        if not isinstance(value, int) or isinstance(value, bool) or value < minimum:
            raise ValueError(f"{where}: whole number >= {minimum} expected")

    def only(obj, allowed, where):
        if not isinstance(obj, dict):
            raise ValueError(f"{where}: object expected")
        extra = set(obj) - set(allowed)
        if extra:
            raise ValueError(f"{where}: unknown fields {sorted(extra)}")

    def colour(value, where):
        only(value, {"red", "green", "blue", "alpha"}, where)
        for k, v in value.items():
            if not isinstance(v, (int, float)) or isinstance(v, bool) or not 0 <= v <= 1:
                raise ValueError(f"{where}.{k}: 0..1 expected")

    def cell(value, where):
        only(value, {"userEnteredValue", "userEnteredFormat", "note"}, where)
        entered = value.get("userEnteredValue")
        if entered is not None:
            only(entered, {"numberValue", "stringValue", "boolValue", "formulaValue", "errorValue"}, where + ".userEnteredValue")
            if len(entered) != 1:
                raise ValueError(f"{where}.userEnteredValue: exactly one kind of value expected")
            (kind, v), = entered.items()
            expected = {"numberValue": (int, float), "stringValue": str, "boolValue": bool, "formulaValue": str}[kind]
            if not isinstance(v, expected) or (kind == "numberValue" and isinstance(v, bool)):
                raise ValueError(f"{where}.userEnteredValue.{kind}: wrong type")
            if kind == "formulaValue" and not v.startswith("="):
                raise ValueError(f"{where}: a formula must start with '='")
        fmt = value.get("userEnteredFormat")
        if fmt is not None:
            only(fmt, {"numberFormat", "textFormat", "backgroundColor", "horizontalAlignment", "wrapStrategy"},
                 where + ".userEnteredFormat")
            if "numberFormat" in fmt:
                only(fmt["numberFormat"], {"type", "pattern"}, where + ".numberFormat")
                if fmt["numberFormat"].get("type") not in ("TEXT", "NUMBER", "PERCENT", "CURRENCY", "DATE", "TIME",
                                                           "DATE_TIME", "SCIENTIFIC"):
                    raise ValueError(f"{where}.numberFormat.type: unknown")
                if not isinstance(fmt["numberFormat"].get("pattern", ""), str):
                    raise ValueError(f"{where}.numberFormat.pattern: text expected")
            if "textFormat" in fmt:
                only(fmt["textFormat"], {"bold", "italic", "fontSize", "foregroundColor"}, where + ".textFormat")
            if "backgroundColor" in fmt:
                colour(fmt["backgroundColor"], where + ".backgroundColor")

    only(body, {"properties", "sheets"}, "Spreadsheet")
    props = body.get("properties", {})
    only(props, {"title", "locale", "timeZone"}, "properties")
    if not isinstance(props.get("title"), str) or len(props["title"]) > 180:
        raise ValueError("properties.title")
    sheets = body.get("sheets")
    if not isinstance(sheets, list) or not sheets:
        raise ValueError("sheets: a non-empty list expected")
    ids, titles = set(), set()
    for i, sheet in enumerate(sheets):
        where = f"sheets[{i}]"
        only(sheet, {"properties", "merges", "data"}, where)
        p = sheet["properties"]
        only(p, {"sheetId", "title", "gridProperties", "index"}, where + ".properties")
        number(p["sheetId"], where + ".sheetId")
        if p["sheetId"] in ids or p["title"] in titles or not isinstance(p["title"], str):
            raise ValueError(where + ": sheetId and title must be unique")
        ids.add(p["sheetId"]); titles.add(p["title"])
        g = p["gridProperties"]
        only(g, {"rowCount", "columnCount", "frozenRowCount", "frozenColumnCount"}, where + ".gridProperties")
        for k in g:
            number(g[k], f"{where}.gridProperties.{k}")
        for j, m in enumerate(sheet.get("merges", [])):
            w = f"{where}.merges[{j}]"
            only(m, {"sheetId", "startRowIndex", "endRowIndex", "startColumnIndex", "endColumnIndex"}, w)
            for k in m:
                number(m[k], f"{w}.{k}")
            if m["sheetId"] != p["sheetId"] or m["endRowIndex"] <= m["startRowIndex"] or \
                    m["endColumnIndex"] <= m["startColumnIndex"] or m["endRowIndex"] > g["rowCount"] or \
                    m["endColumnIndex"] > g["columnCount"]:
                raise ValueError(w + ": range outside the sheet")
        for j, data in enumerate(sheet.get("data", [])):
            w = f"{where}.data[{j}]"
            only(data, {"startRow", "startColumn", "rowData"}, w)
            rows = data.get("rowData", [])
            if data.get("startRow", 0) + len(rows) > g["rowCount"]:
                raise ValueError(w + ": more rows than the grid")
            for r, row in enumerate(rows):
                only(row, {"values"}, f"{w}.rowData[{r}]")
                values = row.get("values", [])
                if data.get("startColumn", 0) + len(values) > g["columnCount"]:
                    raise ValueError(f"{w}.rowData[{r}]: more cells than the grid")
                for c, v in enumerate(values):
                    cell(v, f"{w}.rowData[{r}].values[{c}]")
    return None


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body, content_type="application/json", extra=()):
        data = body if isinstance(body, bytes) else (body if isinstance(body, str) else json.dumps(body)).encode()
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(data)

    def handle_any(self, method):
        url = urllib.parse.urlsplit(self.path)
        length = int(self.headers.get("Content-Length") or 0)
        raw = self.rfile.read(length).decode() if length else ""
        if self.headers.get("Content-Type") == "application/json":
            form = {}
        else:
            form = dict(urllib.parse.parse_qsl(raw, keep_blank_values=True))
        query = dict(urllib.parse.parse_qsl(url.query, keep_blank_values=True))
        if url.path == "/__routes":
            with lock:
                routes.update(json.loads(form["routes"]))
            return self.answer(200, {})
        if url.path == "/__mint":
            return self.answer(200, mint(json.loads(form["spec"])), "text/plain")
        if url.path == "/__log":
            with lock:
                return self.answer(200, list(log))
        if url.path == "/__jwks":
            return self.answer(200, {"keys": [jwk("k1"), jwk("k2")]})
        if url.path == "/__weak_jwks":
            return self.answer(200, weak_jwks())
        with lock:
            log.append({"method": method, "path": url.path, "query": query, "form": form, "raw": raw,
                        "authorization": self.headers.get("Authorization")})
            route = routes.get(url.path)
            if isinstance(route, list):
                route = route.pop(0) if len(route) > 1 else route[0]
        if route is None:
            return self.answer(404, {"error": "not_found"})
        kind = route.get("kind", "static")
        if kind == "static":
            return self.answer(route.get("status", 200), route.get("body", ""), route.get("type", "application/json"))
        if kind == "authorize":
            with lock:
                last_nonce[0] = query.get("nonce")
                challenges["codigo-de-prueba"] = query.get("code_challenge")
            back = {"state": query.get("state"), "code": "codigo-de-prueba"}
            back.update(route.get("redirect", {}))
            back = {k: v for k, v in back.items() if v is not None}
            location = query["redirect_uri"] + "?" + urllib.parse.urlencode(back)
            return self.answer(302, "", "text/plain", [("Location", location)])
        if kind == "token":
            # As a real server does (RFC 7636 §4.6): the verifier must hash to the challenge.
            with lock:
                challenge = challenges.get(form.get("code"))
            verifier = form.get("code_verifier", "")
            if challenge != b64url(hashlib.sha256(verifier.encode()).digest()):
                return self.answer(400, {"error": "invalid_grant", "error_description": "PKCE"})
            answer = dict(route.get("answer", {}))
            if "mint" in route:
                with lock:
                    answer["id_token"] = mint(route["mint"])
            return self.answer(route.get("status", 200), answer)
        if kind == "stream":
            return self.stream(route)
        if kind == "sheets":
            try:
                if self.headers.get("Authorization", "") != "Bearer " + route.get("token", ""):
                    return self.answer(401, {"error": {"code": 401, "status": "UNAUTHENTICATED"}})
                check_spreadsheet(json.loads(raw))
            except (ValueError, KeyError, TypeError) as problem:
                return self.answer(400, {"error": {"code": 400, "message": str(problem), "status": "INVALID_ARGUMENT"}})
            return self.answer(200, {"spreadsheetId": "hoja-1", "spreadsheetUrl": route["url"]})
        return self.answer(500, {"error": "bad_route"})

    def stream(self, route):
        self.send_response(route.get("status", 200))
        self.send_header("Content-Type", "text/event-stream")
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        self.wfile.flush()
        try:
            for piece in route.get("pieces", []):
                if isinstance(piece, dict) and "pause" in piece:
                    time.sleep(piece["pause"])
                    continue
                data = bytes.fromhex(piece["hex"]) if isinstance(piece, dict) else piece.encode()
                self.wfile.write(b"%x\r\n%s\r\n" % (len(data), data))
                self.wfile.flush()
            end = route.get("end", "end")
            if end == "end":
                self.wfile.write(b"0\r\n\r\n")
                self.wfile.flush()
            elif end == "hang":
                time.sleep(60)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass
        with lock:
            log.append({"method": "END", "path": self.path, "at": time.time()})
        self.close_connection = True

    def do_GET(self):
        self.handle_any("GET")

    def do_POST(self):
        self.handle_any("POST")


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(os.path.join(workdir, "server.pem"), os.path.join(workdir, "server.key"))
server.socket = context.wrap_socket(server.socket, server_side=True)
print(json.dumps({"port": server.server_address[1], "ca": os.path.join(workdir, "ca.pem")}), flush=True)
server.serve_forever()
