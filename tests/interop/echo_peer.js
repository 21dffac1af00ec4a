// A WebRTC peer that shares no code with ours. It sends every message back on its channel.
// Usage: node echo_peer.js offer|answer
//
// Signals are lines on standard input and output: "offer SDP", "answer SDP" and "candidate TEXT",
// with "|" for the line breaks of an SDP. The peer ends when its input does.

import { createInterface } from 'node:readline';
import { PeerConnection, cleanup } from 'node-datachannel';

const peer = new PeerConnection('echo', { iceServers: [], bindAddress: '127.0.0.1' });
const channels = [];

function echo(channel) {
  channels.push(channel);
  channel.onMessage((message) => {
    if (message === 'close') channel.close();
    else if (typeof message === 'string') channel.sendMessage(message);
    else channel.sendMessageBinary(Buffer.from(message));
  });
}

peer.onLocalDescription((sdp, kind) => console.log(kind, sdp.replaceAll('\r\n', '|')));
peer.onLocalCandidate((candidate) => console.log('candidate', candidate));
peer.onDataChannel(echo);

if (process.argv[2] === 'offer') {
  echo(peer.createDataChannel('game'));
  echo(peer.createDataChannel('inputs', { unordered: true, maxRetransmits: 0 }));
}

for await (const line of createInterface({ input: process.stdin })) {
  const kind = line.slice(0, line.indexOf(' '));
  const text = line.slice(kind.length + 1);
  if (kind === 'candidate') peer.addRemoteCandidate(text, '0');
  else peer.setRemoteDescription(text.replaceAll('|', '\r\n'), kind);
}
peer.close();
cleanup();
