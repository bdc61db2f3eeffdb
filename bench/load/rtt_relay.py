#!/usr/bin/env python3
"""A relay on 127.0.0.1 that gives loopback a round-trip time: every byte crosses after
RTT/2 each way, and a connection's first bytes to the server after 1.5 RTT (the TCP
handshake's round trip, then half of one). Bytes keep their order.

Usage: rtt_relay.py <listen port> <target port> <rtt ms>; prints "Relaying" once listening.
"""
import asyncio
import sys
import time


async def pipe(reader, writer, delay, not_before):
    queue = asyncio.Queue()

    async def deliver():
        while True:
            due, data = await queue.get()
            wait = due - time.monotonic()
            if wait > 0:
                await asyncio.sleep(wait)
            if data is None:
                break
            writer.write(data)
            await writer.drain()
        try:
            writer.write_eof()
        except (OSError, RuntimeError):
            pass

    sender = asyncio.ensure_future(deliver())
    try:
        while True:
            data = await reader.read(65536)
            queue.put_nowait((max(time.monotonic() + delay, not_before), data or None))
            if not data:
                break
    except (ConnectionError, OSError):
        queue.put_nowait((time.monotonic(), None))
    try:
        await sender
    except (ConnectionError, OSError):
        pass


async def serve(client_reader, client_writer, target, rtt):
    accepted = time.monotonic()
    try:
        server_reader, server_writer = await asyncio.open_connection("127.0.0.1", target)
    except OSError:
        client_writer.close()
        return
    await asyncio.gather(
        pipe(client_reader, server_writer, rtt / 2, accepted + 1.5 * rtt),
        pipe(server_reader, client_writer, rtt / 2, 0),
    )
    for writer in (server_writer, client_writer):
        writer.close()


async def main():
    listen, target, rtt = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]) / 1000
    server = await asyncio.start_server(lambda r, w: serve(r, w, target, rtt), "127.0.0.1", listen, backlog=256)
    print("Relaying", flush=True)
    async with server:
        await server.serve_forever()


asyncio.run(main())
